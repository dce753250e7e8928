// Writes the panel objects' fuzzer's seeds into the folder given, each the version byte of the
// current version and a container as the document stores it: images of the three kinds on the
// panel and in a control group, a paged group holding two of them on two pages, and a sub panel
// showing a sibling container with a "Patch Select" (so with a program bar) and an image.

#include <memory>
#include <string>
#include <vector>

#include "document/container.h"
#include "document/document_version.h"
#include "document/plug.h"
#include "modules/ui/control_group_ob.h"
#include "modules/ui/cportal.h"
#include "modules/ui/ctab_box.h"
#include "platform/archive/archive.h"
#include "support/seed_file.h"

namespace {

// The index of the current version among the fuzzer's versions (its last).
constexpr std::uint8_t kCurrentVersionByte = 7;

CDocOb& Add(CContainer& container, const char* type, const Rect& panelRect) {
  CDocOb& made = container.AddObject(CDocOb::CreateByName(type));
  made.SetViewRect(view_kind::kPanel, panelRect);
  return made;
}

std::vector<std::uint8_t> Stored(CContainer& container) {
  platform::archive::Archive ar = platform::archive::Archive::Storing();
  ar.WriteObject(&container);
  std::vector<std::uint8_t> bytes = ar.TakeBytes();
  bytes.insert(bytes.begin(), kCurrentVersionByte);
  return bytes;
}

std::unique_ptr<CContainer> NewContainer() {
  return std::unique_ptr<CContainer>(static_cast<CContainer*>(CDocOb::CreateByName("Container").release()));
}

std::vector<std::uint8_t> ImagesAndAControlGroup() {
  const std::unique_ptr<CContainer> main = NewContainer();
  Add(*main, "Image", {10, 10, 30, 30});
  Add(*main, "Tinted Image", {40, 10, 60, 30});
  Add(*main, "Joystick Image", {70, 10, 90, 30});
  auto& group = static_cast<control_group_ob&>(Add(*main, "Control Group", {0, 40, 100, 100}));
  group.AddChild(std::unique_ptr<control_ob_base>(static_cast<control_ob_base*>(CDocOb::CreateByName("Image").release())));
  return Stored(*main);
}

std::vector<std::uint8_t> ImagesOnTwoPages() {
  const std::unique_ptr<CContainer> main = NewContainer();
  CDocOb& a = Add(*main, "Image", {10, 10, 30, 30});
  CDocOb& b = Add(*main, "Tinted Image", {50, 10, 70, 30});
  auto& group = static_cast<CTabBox&>(Add(*main, "Paged Group", {10, 100, 210, 200}));
  group.AddAssignment(a, 0);
  group.AddAssignment(b, 1);
  group.GetPlug("Page Names")->SetValueText("One,Two,Three");
  group.GetPlug("Page")->SetValueText("1");
  return Stored(*main);
}

std::vector<std::uint8_t> SubPanelWithAProgramBar() {
  const std::unique_ptr<CContainer> main = NewContainer();
  auto& inner = static_cast<CContainer&>(main->AddObject(CDocOb::CreateByName("Container")));
  inner.SetName("Inner");
  Add(inner, "Patch Select", {});
  Add(inner, "Image", {10, 10, 30, 30});
  auto& portal = static_cast<CPortal&>(Add(*main, "Sub Panel", {10, 10, 310, 160}));
  portal.BuildTargetList();
  portal.SetTargetIndex(1);
  return Stored(*main);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const DocumentVersionScope scope(kCurrentDocumentVersion);
  const std::string folder = std::string(argv[1]) + "/";
  const bool written = fuzz_seeds::Write(folder + "images_and_a_control_group", ImagesAndAControlGroup()) &&
                       fuzz_seeds::Write(folder + "images_on_two_pages", ImagesOnTwoPages()) &&
                       fuzz_seeds::Write(folder + "sub_panel_with_a_program_bar", SubPanelWithAProgramBar());
  return written ? 0 : 1;
}
