// A "VST Plugin" module in a container of a fake document, with the plug-in's visual factory and
// the hosted panels' hooks installed: its box in the structure view (where its program box sits),
// its panel built into a root window of the panel's kind, or shown by a sub panel in the
// container's panel view, all on one headless screen.
#pragma once

#include <memory>
#include <string>

#include "document/list_text.h"
#include "gui/panel_fixtures.h"
#include "gui/portal_wnd.h"
#include "hosting/ctl_vst_plugin.h"
#include "hosting/panels/hosted_panels.h"
#include "hosting/vst_fake/fake_plugin.h"
#include "hosting/vst_module_folder.h"
#include "hosting/vst_rig.h"
#include "modules/ui/cportal.h"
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
  Ctl_VST_Plugin& AddVstModule(const std::string& file = "\\fake.dll") { return AddVstModule(container, file); }
  // The same in another container, first among its children.
  Ctl_VST_Plugin& AddVstModule(CContainer& into, const std::string& file = "\\fake.dll") {
    std::unique_ptr<Ctl_VST_Plugin> made = vst_test::NewVstModule();
    Ctl_VST_Plugin& module = *made;
    module.SetViewRect(view_kind::kStructure, {20, 20, 30, 30});
    into.AddChild(std::move(made));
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

  // A sub panel over the whole panel, first among the container's children, showing nothing.
  static CPortal& AddSubPanel(CContainer& into) {
    std::unique_ptr<CDocOb> made = CDocOb::CreateByName("Sub Panel");
    auto& portal = dynamic_cast<CPortal&>(*made);
    portal.SetViewRect(view_kind::kPanel, {0, 0, 400, 300});
    into.AddChild(std::move(made));
    return portal;
  }
  // The sub panel shows its sibling of that name from the next opening of its window on.
  static void Target(CPortal& portal, const CDocOb& sibling) {
    int position = 0;
    it_enum_list names(portal.BuildTargetList());
    for (names.First(); !names.IsDone() && names.CurrentItem()->text != sibling.GetName(); names.Next()) ++position;
    portal.SetTargetIndex(position);
  }
  // A sub panel in the container that shows the module (by its name) in the container's panel
  // view, which is made and opened the first time; the sub panel.
  CPortal& ShowInSubPanel(Ctl_VST_Plugin& module) {
    CPortal& portal = AddSubPanel(container);
    Target(portal, module);
    // An open view shows it at once.
    container.Notify(notify_code::kObjectAdded, static_cast<CDocOb*>(&portal));
    Show(view_kind::kPanel);
    screen.Pump();
    return portal;
  }
  CPortalWnd& SubPanelWindow(CPortal& portal) { return dynamic_cast<CPortalWnd&>(VisualOf(portal)); }

  vst_test::FakePlugin fake;
  std::string fake_dll;
  KindRoot panel_root;
};

}  // namespace hosted_panels_test
