/*
 * Supplies the two hooks through which a hosted plug-in module gets its panel and its program box.
 */
#include "hosting/panels/hosted_panels.h"

#include <memory>

#include "document/visual_factory.h"
#include "gui/scroll_decorator.h"
#include "hosting/ctl_vst_plugin.h"
#include "hosting/panels/control_client_vst1.h"
#include "hosting/panels/control_client_vst2.h"
#include "hosting/panels/vst_program_box.h"

namespace {

// The editor flag chooses between the plug-in's own editor and the generic parameter grid. Either
// one goes into a scroll decorator, which the module then wraps in its patch selection before the
// host takes it as a temporary child. A null host builds nothing.
void BuildPanel(Ctl_VST_Plugin& module, CVisualOb* host) {
  if (host == nullptr) return;
  auto* decorator = new ScrollDecorator;
  VST_Wrapper& wrapper = module.GetWrapper();
  if ((wrapper.GetFlags() & effFlagsHasEditor) != 0) {
    decorator->AddChild(new CControlClient_vst2(wrapper, module), false);
  } else {
    decorator->AddChild(new CControlClient_vst1(module), false);
  }
  host->AddTemporaryChild(module.CreatePatchSelDecorator(decorator), false);
}

void AddProgramBox(Ctl_VST_Plugin& module, ModuleFrame& frame) {
  AddProgramBoxWindow(std::make_unique<VstProgramBox>(module), frame.AsVisual());
}

}  // namespace

void InstallHostedPluginPanels() {
  Ctl_VST_Plugin::SetPanelHook(&BuildPanel);
  Ctl_VST_Plugin::SetProgramBoxHook(&AddProgramBox);
}
