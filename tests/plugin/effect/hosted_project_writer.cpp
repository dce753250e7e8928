// hosted_project_writer <plugin.so> <name.dll> <out.ovp> [WIDTH HEIGHT]: a project of an editor
// of that size (320 x 240 by default) that embeds the VST 2 plug-in under the ".dll" name, with a
// "VST Plugin" module ("Hosted") on it playing through the main container's output and a sub
// panel 10 pixels in from every edge (at (10, 10, 310, 230) by default) showing that module's panel. The writer loads the plug-in itself (from its own module folder), so the
// project stores the plug-in's state as the module reads it.
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "app/imbedded_file.h"
#include "document/container.h"
#include "hosting/ctl_vst_plugin.h"
#include "hosting/vst_module_folder.h"
#include "modules/ui/cportal.h"
#include "plugin/effect/effect_fixture.h"

namespace {

std::vector<std::uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (bytes.empty()) throw std::runtime_error("cannot read " + path);
  return bytes;
}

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
  imbedded_file embedded(dllName, FileBytes(library));
  imbedded_file* files[] = {&embedded};
  return project.Bytes(files);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 6) {
    std::fprintf(stderr, "usage: hosted_project_writer <plugin.so> <name.dll> <out.ovp> [WIDTH HEIGHT]\n");
    return 2;
  }
  try {
    const int width = argc == 6 ? std::stoi(argv[4]) : 320;
    const int height = argc == 6 ? std::stoi(argv[5]) : 240;
    const std::vector<std::uint8_t> bytes = HostedProject(argv[1], argv[2], width, height);
    std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return out ? 0 : 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "hosted_project_writer: %s\n", error.what());
    return 1;
  }
}
