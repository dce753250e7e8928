/*
 * Builds the slider's panel widgets and converts between the patch value, the 0-to-1 position and
 * the text. The limits are parsed from their plugs at each conversion, so no copy of the range can
 * go stale. Snapping happens on reading, in GetPatchFloatValue: GetValueNormalised and
 * GetValueText build on its result, while SetValueNormalised passes on the value unsnapped.
 */
#include "modules/ui/ctl_slider.h"

#include <cmath>

#include "base/utility.h"
#include "document/plug.h"
#include "document/visual_factory.h"
#include "platform/os/numbers.h"
#include "registry/module_class_binding.h"
#include "widgets/bitmap_control.h"
#include "widgets/buttons.h"
#include "widgets/param_controls.h"

const platform::archive::ClassRecord Ctl_Slider::kClassRecord =
    platform::archive::ClassRecord::For<Ctl_Slider>("Ctl_Slider", 1);

OV_DOCUMENT_CLASS(Ctl_Slider);

namespace {

constexpr const char* kLoValue = "Lo Value";
constexpr const char* kHiValue = "Hi Value";

bool SnapsToEnds(int appearance) {
  switch (appearance) {
    case Ctl_Slider::kButton:
    case Ctl_Slider::kButtonToggle:
    case Ctl_Slider::kPlainButton:
    case Ctl_Slider::kSmallButton:
    case Ctl_Slider::kSmallButtonToggle:
      return true;
    default:
      return false;
  }
}

constexpr int kReadoutStyle = 3;
constexpr int kReadoutChars = 5;

// The skin image of a bitmap appearance; null for the others.
const char* ImageOf(int appearance) {
  switch (appearance) {
    case Ctl_Slider::kVertSlider: return "vslider_med";
    case Ctl_Slider::kHorizSlider: return "hslider_med";
    case Ctl_Slider::kKnob: return "knob_med";
    case Ctl_Slider::kButton:
    case Ctl_Slider::kButtonToggle: return "button";
    case Ctl_Slider::kSmallKnob: return "knob_sm";
    case Ctl_Slider::kSmallButton:
    case Ctl_Slider::kSmallButtonToggle: return "button_sm";
    default: return nullptr;
  }
}

// The value widget of the appearance; null outside the table.
CVisualOb* NewValueWidget(Ctl_Slider& slider, int appearance) {
  if (appearance == Ctl_Slider::kPlainSlider) {
    auto* track = new CMySliderCtrl;
    track->SetParameter(&slider);
    return track;
  }
  if (appearance == Ctl_Slider::kPlainButton) {
    auto* button = new CMyButton("", {}, nullptr);
    button->SetParameter(&slider);
    return button;
  }
  // Both plain appearances have to be handled above, since ImageOf gives null for them and they
  // would end up without a widget.
  const char* image = ImageOf(appearance);
  if (image == nullptr) return nullptr;
  auto* control = new CMyBmpCtrl(image, new control_mapper_bmc_param(&slider));
  // The toggles share their images with the other buttons, so this flag is the only difference
  // made between them here.
  control->m_latch = appearance == Ctl_Slider::kButtonToggle || appearance == Ctl_Slider::kSmallButtonToggle;
  return control;
}

}  // namespace

Ctl_Slider::Ctl_Slider(Module_Info* type) : CControl(type) { SetDatatype(kDouble); }

void Ctl_Slider::BuildVisual(ModuleFrame& frame) {
  CUG::BuildVisual(frame);
  if (CVisualOb* widget = NewValueWidget(*this, GetAppearance())) {
    widget->SetFlag(visual_flags::kTemporary, true);
    widget->SetTabOrder(1);
    frame.AddChild(widget);
  }
  const CPlug2* showReadout = GetPlug("Show Readout");
  // Only a value that parses to 1 keeps the readout; 0 or 2 ends the panel here.
  if (showReadout != nullptr && StringToInt(showReadout->GetValue(), 10) != 1) return;
  auto* readout = new CMyEdit(kReadoutStyle);
  readout->SetWidthInChars(kReadoutChars);
  readout->SetFlag(visual_flags::kTemporary, true);
  readout->SetTabOrder(2);
  readout->SetParameter(this);
  frame.AddChild(readout);
}

void Ctl_Slider::OnPlugValueChanged(CPlug2* plug) {
  CControl::OnPlugValueChanged(plug);
  const std::string name = plug->GetName();
  if (name == kLoValue || name == kHiValue) UpdateDisplay();
}

double Ctl_Slider::SnapToEnds(double value, double lo, double hi, int appearance) {
  if (!SnapsToEnds(appearance)) return value;
  // Over 0 to 10, 4.9 gives 0 and 5 gives 10. Comparing distances also works for a range whose "Lo
  // Value" is the larger, and a value that is not a number fails the test and gives hi.
  return std::fabs(value - lo) < std::fabs(value - hi) ? lo : hi;
}

double Ctl_Slider::GetPatchFloatValue(int program) const {
  return SnapToEnds(CControl::GetPatchFloatValue(program), GetLoValue(), GetHiValue(), GetAppearance());
}

void Ctl_Slider::ApplyPlugRange(const std::array<double, 4>& range) {
  // The limits are stored as text with three decimals, so finer digits do not survive.
  if (CPlug2* lo = GetPlug(kLoValue)) lo->SetValueText(platform::os::FormatFixed(range[3], 3));
  if (CPlug2* hi = GetPlug(kHiValue)) hi->SetValueText(platform::os::FormatFixed(range[2], 3));
}

bool Ctl_Slider::GetFeature(int index, FeatureInfo& info) {
  // The base decides which indexes exist; only the flags it filled in are dropped.
  if (!CUG::GetFeature(index, info)) return false;
  info.flags = 0;
  return true;
}

float Ctl_Slider::GetValueNormalised() const { return NormalisedOf(GetPatchFloatValue(-1), GetLoValue(), GetHiValue()); }

float Ctl_Slider::NormalisedOf(double volts, double lo, double hi) {
  // Over 0 to 10, 2.5 gives 0.25; over the reversed range 10 to 0 it gives 0.75. With equal limits
  // the division gives not a number for a value on the limit and an infinity for others, which the
  // tests below turn into 0 or 1.
  const double normalised = (volts - lo) / (hi - lo);
  // Not a number needs its own test, because both comparisons are false for it and it would be
  // returned as it is.
  if (std::isnan(normalised) || normalised > 1.0) return 1.0f;
  return normalised < 0.0 ? 0.0f : static_cast<float>(normalised);
}

void Ctl_Slider::SetValueNormalised(float normalised) {
  const double lo = GetLoValue();
  // Linear and without a clamp: over -5 to 5, a position of 0.25 sets -2.5, and 1.5 would set 10.
  SetPatchFloatValue(-1, lo + (GetHiValue() - lo) * normalised);
}

std::string Ctl_Slider::TextForNormalised(float normalised) const {
  const double lo = GetLoValue();
  const double hi = GetHiValue();
  // Repeats the mapping of SetValueNormalised but stores nothing, so a host can ask for the text
  // of a position that was never set.
  const auto value = static_cast<float>(lo + (hi - lo) * normalised);
  return platform::os::FormatFixed(static_cast<float>(SnapToEnds(value, lo, hi, GetAppearance())), 3);
}

std::string Ctl_Slider::GetValueText() const { return FloatValueText(GetPatchFloatValue(-1)); }

double Ctl_Slider::GetLoValue() const { return PlugNumber(kLoValue, 0.0); }

double Ctl_Slider::GetHiValue() const { return PlugNumber(kHiValue, 10.0); }

double Ctl_Slider::PlugNumber(const char* name, double missing) const {
  const CPlug2* plug = GetPlug(name);
  // The default stands in only for an absent plug; a plug that is there is parsed whatever its
  // text.
  return plug != nullptr ? StringToDouble(plug->GetValue()) : missing;
}
