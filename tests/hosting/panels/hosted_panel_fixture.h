// A "VST Plugin" module in a container of a fake document, with the plug-in's visual factory and
// the hosted panels' hooks installed: its box in the structure view (where its program box sits)
// and its panel built into a root window of the panel's kind, both on one headless screen.
#pragma once

#include <memory>
#include <string>

#include "gui/panel_fixtures.h"
#include "hosting/ctl_vst_plugin.h"
#include "hosting/panels/hosted_panels.h"
#include "hosting/vst_fake/fake_plugin.h"
#include "hosting/vst_module_folder.h"
#include "hosting/vst_rig.h"
#include "platform/os/messages.h"
#include "widgets/structure_fixture.h"

namespace hosted_panels_test {

// A root of a chosen view kind.
class KindRoot : public gui_test::PanelRoot {
 public:
  int GetViewType() const override { return kind; }
  int kind = view_kind::kPanel;
};

class HostedPanelFixture : public widgets_test::StructureFixture {
 protected:
  HostedPanelFixture() : StructureFixture(300) {
    platform::os::ClearCapturedMessages();
    InstallHostedPluginPanels();
    fake_dll = vst_test::PlaceInModuleFolder(fake.Path(), "fake.dll");
    panel_root.root = &screen.Root();
    panel_root.SetRect({0, 0, 400, 300});
  }
  ~HostedPanelFixture() override {
    panel_root.Close();
    panel_root.DeleteChildren();
    Ctl_VST_Plugin::SetPanelHook(nullptr);
    Ctl_VST_Plugin::SetProgramBoxHook(nullptr);
  }

  // A module in the container, on the fake unless told no file.
  Ctl_VST_Plugin& AddVstModule(const std::string& file = "\\fake.dll") {
    std::unique_ptr<Ctl_VST_Plugin> made = vst_test::NewVstModule();
    Ctl_VST_Plugin& module = *made;
    module.SetViewRect(view_kind::kStructure, {20, 20, 30, 30});
    container.AddChild(std::move(made));
    if (!file.empty()) module.SetPluginFile(file);
    module.OnLoaded();
    return module;
  }
  // The module's panel built into the root, laid out over it and open; the root's first child.
  CVisualOb* OpenPanel(Ctl_VST_Plugin& module) {
    module.BuildWindow(&panel_root);
    CVisualOb* built = gui_test::FirstChildOf<CVisualOb>(panel_root);
    if (built != nullptr) {
      built->GetPreferredSize();
      built->SetRect({0, 0, 400, 300});
    }
    panel_root.Open();
    return built;
  }

  vst_test::FakePlugin fake;
  std::string fake_dll;
  KindRoot panel_root;
};

}  // namespace hosted_panels_test
