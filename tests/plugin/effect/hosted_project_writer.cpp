// hosted_project_writer <plugin.so> <name.dll> <out.ovp> [WIDTH HEIGHT]: a project of an editor
// of that size (320 x 240 by default) that embeds the VST 2 plug-in under the ".dll" name, with a
// "VST Plugin" module ("Hosted") on it playing through the main container's output and a sub
// panel 10 pixels in from every edge (at (10, 10, 310, 230) by default) showing that module's panel. The writer loads the plug-in itself (from its own module folder), so the
// project stores the plug-in's state as the module reads it.
#include <cstdio>
#include <stdexcept>
#include <string>

#include "app/imbedded_file.h"
#include "document/container.h"
#include "hosting/ctl_vst_plugin.h"
#include "hosting/vst_module_folder.h"
#include "modules/ui/cportal.h"
#include "platform/os/files.h"
#include "plugin/effect/effect_fixture.h"

namespace {

std::vector<std::uint8_t> HostedProject(const std::string& library, const std::string& dllName, int width, int height) {
  if (vst_test::PlaceInModuleFolder(library, dllName).empty()) throw std::runtime_error("no module folder link");
  effect_test::Project project("Hosted Panel");
  project.Document().SetEditorSize(width, height);
  auto& module = dynamic_cast<Ctl_VST_Plugin&>(project.Add("VST Plugin"));
  module.SetPluginFile("\\" + dllName);
  if (!module.GetWrapper().IsLoaded()) throw std::runtime_error("the plug-in does not load");
  module.OnLoaded();
  module.SetName("Hosted");
  project.ConnectToOutside(module.GetPlug("Signal Out"));
  std::unique_ptr<CDocOb> made = CDocOb::CreateByName("Sub Panel");
  made->SetViewRect(view_kind::kPanel, {10, 10, width - 10, height - 10});
  auto& portal = dynamic_cast<CPortal&>(project.Main().AddObject(std::move(made)));
  const std::string targets = portal.BuildTargetList();
  portal.SetTargetIndex(1);  // after "<none>"
  if (portal.GetName() != "Hosted") throw std::logic_error("the sub panel's list is " + targets);
  imbedded_file embedded(dllName, platform::os::ReadFileBytes(library, effect_test::kMaxEmbeddedFile));
  imbedded_file* files[] = {&embedded};
  return project.Bytes(files);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 6) {
    std::fprintf(stderr, "usage: hosted_project_writer <plugin.so> <name.dll> <out.ovp> [WIDTH HEIGHT]\n");
    return 2;
  }
  return effect_test::WriteProjectFile("hosted_project_writer", argv[3], [&] {
    const int width = argc == 6 ? std::stoi(argv[4]) : 320;
    const int height = argc == 6 ? std::stoi(argv[5]) : 240;
    return HostedProject(argv[1], argv[2], width, height);
  });
}
