#include "widgets/widget_visual_factory.h"

#include "document/document_services.h"
#include "widgets/bitmap_control.h"
#include "widgets/control_mapper.h"
#include "widgets/ctl_wnd.h"

CVisualOb* WidgetVisualFactory::CreateModuleWindow(CUG& module, int viewKind) {
  return viewKind == view_kind::kPanel ? new Ctl_Wnd(module) : nullptr;
}

CVisualOb* WidgetVisualFactory::CreateToggleButton(generic_parameter& parameter, const std::string& image) {
  auto* button = new CMyBmpCtrl(image, new control_mapper_bmc_param(&parameter));
  button->m_latch = true;
  button->SetFlag(visual_flags::kTemporary, true);
  return button;
}

CVisualOb* WidgetVisualFactory::CreateIndicator(generic_parameter& parameter, const std::string& image) {
  auto* indicator = new CMyBmpCtrl(image, new control_mapper_bmc_param(&parameter));
  indicator->SetFlag(visual_flags::kReadOnly, true);
  return indicator;
}
