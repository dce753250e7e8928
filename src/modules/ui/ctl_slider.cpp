#include "modules/ui/ctl_slider.h"

#include <cmath>

#include "base/utility.h"
#include "document/plug.h"
#include "platform/os/numbers.h"
#include "registry/module_class_binding.h"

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

}  // namespace

Ctl_Slider::Ctl_Slider(Module_Info* type) : CControl(type) { SetDatatype(kDouble); }

void Ctl_Slider::OnPlugValueChanged(CPlug2* plug) {
  CControl::OnPlugValueChanged(plug);
  const std::string name = plug->GetName();
  if (name == kLoValue || name == kHiValue) UpdateDisplay();
}

double Ctl_Slider::SnapToEnds(double value, double lo, double hi, int appearance) {
  if (!SnapsToEnds(appearance)) return value;
  return std::fabs(value - lo) < std::fabs(value - hi) ? lo : hi;
}

double Ctl_Slider::GetPatchFloatValue(int program) const {
  return SnapToEnds(CControl::GetPatchFloatValue(program), GetLoValue(), GetHiValue(), GetAppearance());
}

void Ctl_Slider::ApplyPlugRange(const std::array<double, 4>& range) {
  if (CPlug2* lo = GetPlug(kLoValue)) lo->SetValueText(platform::os::FormatFixed(range[3], 3));
  if (CPlug2* hi = GetPlug(kHiValue)) hi->SetValueText(platform::os::FormatFixed(range[2], 3));
}

bool Ctl_Slider::GetFeature(int index, FeatureInfo& info) {
  if (!CUG::GetFeature(index, info)) return false;
  info.flags = 0;
  return true;
}

float Ctl_Slider::GetValueNormalised() const {
  const double lo = GetLoValue();
  const double normalised = (GetPatchFloatValue(-1) - lo) / (GetHiValue() - lo);
  if (std::isnan(normalised) || normalised > 1.0) return 1.0f;
  return normalised < 0.0 ? 0.0f : static_cast<float>(normalised);
}

void Ctl_Slider::SetValueNormalised(float normalised) {
  const double lo = GetLoValue();
  SetPatchFloatValue(-1, lo + (GetHiValue() - lo) * normalised);
}

std::string Ctl_Slider::TextForNormalised(float normalised) const {
  const double lo = GetLoValue();
  return platform::os::FormatFixed(static_cast<float>(lo + (GetHiValue() - lo) * normalised), 3);
}

double Ctl_Slider::GetLoValue() const { return PlugNumber(kLoValue, 0.0); }

double Ctl_Slider::GetHiValue() const { return PlugNumber(kHiValue, 10.0); }

int Ctl_Slider::GetAppearance() const {
  const CPlug2* plug = GetPlug("Appearance");
  return plug != nullptr ? StringToInt(plug->GetValue(), 10) : 0;
}

double Ctl_Slider::PlugNumber(const char* name, double missing) const {
  const CPlug2* plug = GetPlug(name);
  return plug != nullptr ? StringToDouble(plug->GetValue()) : missing;
}
