// Gives hostile bytes to a container as the host's program chunk (first byte: preset or bank),
// with the section after a bank's programs that an inner container ("Own", which ignores program
// changes) reads its record from, then writes its chunk again. No outcome may crash, hang or leak.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "document/container.h"
#include "document/document_fakes.h"
#include "document/plug.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  std::unique_ptr<CContainer> container(dynamic_cast<CContainer*>(CDocOb::CreateByName("Container").release()));
  for (int id : {2, 1}) container->AddObject(std::make_unique<document_test::TestControl>("c" + std::to_string(id), id));
  std::unique_ptr<CContainer> own(dynamic_cast<CContainer*>(CDocOb::CreateByName("Container").release()));
  own->SetName("Own");
  own->GetPlug("Ignore Program Change")->SetValueText("1");
  own->AddObject(std::make_unique<document_test::TestControl>("c3", 3));
  container->AddObject(std::move(own));
  const bool preset = (data[0] & 1) != 0;
  container->SetCurrentProgram(data[0] >> 1);
  container->SetHostChunk(data + 1, static_cast<int>(size - 1), preset);
  const void* chunk = nullptr;
  (void)container->GetHostChunk(&chunk, preset);
  return 0;
}
