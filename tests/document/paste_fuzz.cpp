// Pastes hostile clipboard bytes into a container that holds a selected module with a line.
// An archive error must leave the container as it was, deselected; otherwise the container
// with what was pasted must store and read back. Anything else is a finding.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "document/container.h"
#include "document/document_fakes.h"
#include "platform/archive/archive.h"
#include "registry/clipboard_file.h"

namespace {

using document_test::TestType;

std::unique_ptr<CContainer> Target() {
  std::unique_ptr<CContainer> target(dynamic_cast<CContainer*>(CDocOb::CreateByName("Container").release()));
  CDocOb& a = target->AddObject(std::make_unique<CUG>(&TestType(document_test::kThreePlugType)));
  CDocOb& b = target->AddObject(std::make_unique<CUG>(&TestType(document_test::kThreePlugType)));
  target->Connect(static_cast<CUG&>(a).GetPlug("Out"), static_cast<CUG&>(b).GetPlug("Signal In"));
  a.SetSelected(true, false);
  return target;
}

std::vector<const CDocOb*> Children(const CContainer& container) {
  std::vector<const CDocOb*> children;
  for (const auto& child : container.GetChildren()) children.push_back(child.get());
  return children;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::unique_ptr<CContainer> target = Target();
  const std::vector<const CDocOb*> before = Children(*target);
  ClipboardFile::Instance().Replace(std::vector<std::uint8_t>(data, data + size));
  try {
    target->Paste(-1, -1, view_kind::kStructure);
  } catch (const platform::archive::ArchiveException&) {
    if (Children(*target) != before) std::abort();
    for (const CDocOb* child : before) {
      if (child->IsSelected()) std::abort();
    }
    return 0;
  }
  platform::archive::Archive store = platform::archive::Archive::Storing();
  store.WriteObject(target.get());
  const std::vector<std::uint8_t> stored = store.TakeBytes();
  platform::archive::Archive load = platform::archive::Archive::Loading(std::span(stored));
  const std::unique_ptr<CContainer> back = load.ReadOwned<CContainer>();
  if (back == nullptr || load.Remaining() != 0) std::abort();
  back->OnLoaded();
  return 0;
}
