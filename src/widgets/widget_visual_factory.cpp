#include "widgets/widget_visual_factory.h"

#include "document/document_services.h"
#include "widgets/bitmap_control.h"
#include "widgets/control_mapper.h"
#include "widgets/ctl_wnd.h"
#include "widgets/plug_wnd.h"
#include "widgets/text_label.h"

namespace {

constexpr VisualObFlags kSingleEditorFlags = visual_flags::kFillCellWidth | visual_flags::kTemporary;
constexpr platform::gfx::ColourRef kTextButtonOn = platform::gfx::Rgb(255, 255, 0);
constexpr platform::gfx::ColourRef kTextButtonOff = platform::gfx::Rgb(192, 192, 192);

}  // namespace

CVisualOb* WidgetVisualFactory::CreateModuleWindow(CUG& module, int viewKind) {
  auto* box = new Ctl_Wnd(module);
  box->SetFlag(visual_flags::kButtonFace, viewKind == view_kind::kStructure);
  return box;
}

CVisualOb* WidgetVisualFactory::CreatePlugWindow(CPlug2& plug) { return new CPlugWnd(plug); }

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

CVisualOb* WidgetVisualFactory::CreateValueLabel(generic_parameter& parameter) {
  auto* label = new CMyTextLabel({}, {}, true);
  label->SetFlag(kSingleEditorFlags, true);
  label->SetParameter(&parameter);
  return label;
}

CVisualOb* WidgetVisualFactory::CreateTextButton(generic_parameter& parameter, const std::string& text) {
  auto* button = new CMyTextButton(text, {}, kTextButtonOn, kTextButtonOff, nullptr);
  button->SetFlag(visual_flags::kTemporary, true);
  button->SetParameter(&parameter);
  return button;
}
