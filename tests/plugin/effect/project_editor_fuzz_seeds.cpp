// Writes the editor fuzzer's seeds into the folder given: the demo, the panel fixtures, a project
// of one object of each type that shows on the panel and a few module types at a time behind
// container walls, each behind a script that clicks, drags and types at its visuals.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/container.h"
#include "document/cug.h"
#include "ovdemo/demo_project.h"
#include "plugin/effect/effect_fixture.h"
#include "plugin/effect/project_editor_fuzz_input.h"
#include "plugin/effect/project_player.h"
#include "registry/module_info.h"
#include "registry/module_registry.h"
#include "support/seed_file.h"

namespace {

using namespace effect_test::editor_fuzz;

// Clicks, drags and keys on the first few visuals: enough to reach a knob, a list, an edit box.
constexpr std::array<Action, kActions> kScript{{
    {kClick, 1, 128, 128, 0},
    {kDrag, 2, 128, 128, DragArgument({0, 8})},
    {kClick, 3, 64, 64, 0},
    {kKey, 0, 0, 0, KeyArgument('0')},
    {kKey, 0, 0, 0, KeyArgument(platform::ui::VK_RETURN)},
    {kRightClick, 0, 200, 200, 0},
    {kDrag, 4, 200, 100, DragArgument({8, -8})},
    {kClick, 5, 128, 128, 0},
}};

std::vector<std::uint8_t> DemoProject() {
  effect_test::Project project;
  ovdemo::BuildDemoProject(project.Document());
  return project.Bytes();
}

// The unique names of the built types that show on the panel, modules and panel objects alike.
std::vector<std::string> PanelTypeNames() {
  std::vector<std::string> names;
  for (const Module_Info* type : ModuleRegistry::Instance().Records()) {
    if (type->IsBuilt() && (type->GetFlags() & module_flags::kPanelView) != 0) names.push_back(type->GetUniqueName());
  }
  return names;
}

// One object of the type in the main container at a panel rect of its own (it takes its
// preferred size there), on an editor of 400 x 300; a module wired as the whole-path fuzzer's
// seeds wire it.
std::vector<std::uint8_t> OnePanelObject(const std::string& type) {
  const Rect at{10, 10, 11, 11};
  std::unique_ptr<effect_test::Project> project;
  if (dynamic_cast<CUG*>(CDocOb::CreateByName(type).get()) != nullptr) {
    project = effect_test::OneModuleProject(type);
    CContainer& main = project->Main();
    for (CUG* module : main.Modules()) {
      if (module != main.GetIOModule()) module->SetViewRect(view_kind::kPanel, at);
    }
  } else {
    project = std::make_unique<effect_test::Project>("One " + type);
    effect_test::AddOnPanel(project->Main(), type.c_str(), at);
  }
  project->Document().SetEditorSize(400, 300);
  return project->Bytes();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  effect_test::KeepMessagesQuiet();
  const std::string folder = std::string(argv[1]) + "/";
  bool written = true;
  const auto write = [&](const std::string& name, const std::vector<std::uint8_t>& project) {
    written = fuzz_seeds::Write(folder + name, Input(kScript, project)) && written;
  };
  write("demo", DemoProject());
  write("panel_fixture", effect_test::PanelProject(false));
  write("panel_fixture_slider", effect_test::PanelProject(true));
  write("editors_fixture", effect_test::EditorsProject()->Bytes());
  for (const std::string& type : PanelTypeNames()) write("one_" + fuzz_seeds::FileName(type), OnePanelObject(type));
  for (const std::vector<std::string>& types : effect_test::ModuleTypeGroups()) {
    write("walled_" + fuzz_seeds::FileName(types.front()), effect_test::WalledGroupProject(types)->Bytes());
  }
  return written ? 0 : 1;
}
