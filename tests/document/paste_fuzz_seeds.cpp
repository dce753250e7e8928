// Writes the paste fuzzer's seeds into the folder given: clipboard contents that real copies
// leave, of modules with lines, a sub-container with pass-through plugs, and a module whose
// spares lost their lines at the selection's edge.

#include <memory>
#include <string>
#include <vector>

#include "document/container.h"
#include "document/document_fakes.h"
#include "registry/clipboard_file.h"
#include "support/seed_file.h"

namespace {

using document_test::TestType;

// Ownership goes to the container and the caller gets a reference. The downcast holds because the
// object handed in was made as a CUG one step earlier.
CUG& Add(CContainer& container, const char* type) {
  return static_cast<CUG&>(container.AddObject(std::make_unique<CUG>(&TestType(type))));
}

// Copies everything but the IO module.
std::vector<std::uint8_t> Copied(CContainer& container) {
  container.SelectAllExcept(true, container.GetIOModule());
  // A refused copy gives an empty seed, so the bytes that an earlier seed left on the shared
  // clipboard are not returned in its place.
  if (!container.CopySelection()) return {};
  return ClipboardFile::Instance().Contents();
}

std::vector<std::uint8_t> ModulesWithLine() {
  const std::unique_ptr<CContainer> patch = document_test::ContainerMadeByName();
  CUG& a = Add(*patch, document_test::kThreePlugType);
  CUG& b = Add(*patch, document_test::kThreePlugType);
  a.GetPlug("Out")->ConnectTo(b.GetPlug("Signal In"));
  return Copied(*patch);
}

std::vector<std::uint8_t> SubContainer() {
  const std::unique_ptr<CContainer> patch = document_test::ContainerMadeByName();
  auto& inner = static_cast<CContainer&>(patch->AddObject(CDocOb::CreateByName("Container")));
  CUG& inside = Add(inner, document_test::kThreePlugType);
  // This line must come before the next one: connecting the free pass-through plug names both
  // sides of the wall after the plug it meets, and only then does the container have a "Signal In"
  // to look up.
  inner.GetIOModule()->FindLastIoPlug()->ConnectTo(inside.GetPlug("Signal In"));
  inner.GetPlug("Signal In")->ConnectTo(Add(*patch, document_test::kThreePlugType).GetPlug("Out"));
  return Copied(*patch);
}

std::vector<std::uint8_t> SparesAtTheEdge() {
  const std::unique_ptr<CContainer> patch = document_test::ContainerMadeByName();
  CUG& spares = Add(*patch, document_test::kSparePlugType);
  CUG& source = Add(*patch, document_test::kSparePlugType);
  spares.GetPlug("Spare")->ConnectTo(source.GetPlug("Out"));
  // With everything deselected first, the line's other module stays out of the copy and the line
  // crosses the selection's edge.
  patch->SelectAllExcept(false, nullptr);
  spares.SetSelected(true, false);
  if (!patch->CopySelection()) return {};
  return ClipboardFile::Instance().Contents();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string folder = std::string(argv[1]) + "/";
  // The chain stops at the first write that fails, so later seeds are then not made and the exit
  // code is 1.
  const bool written = fuzz_seeds::Write(folder + "modules_with_line", ModulesWithLine()) &&
                       fuzz_seeds::Write(folder + "sub_container", SubContainer()) &&
                       fuzz_seeds::Write(folder + "spares_at_the_edge", SparesAtTheEdge());
  return written ? 0 : 1;
}
