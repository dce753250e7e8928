/*
 * Feeds three kinds of meter from their engine objects. Refresh asks the subclass's ReadEngine for
 * a reading, stores it with its text and reports the change, while BuildVisual adds the widget
 * that NewDisplay makes. Nothing is sent back to the engine, since SendValueToEngine is empty.
 */
#include "modules/ui/meter_panels.h"

#include <cmath>

#include "base/utility.h"
#include "document/plug.h"
#include "document/visual_factory.h"
#include "modules/signal/ug_led.h"
#include "modules/signal/ug_volt_meter.h"
#include "platform/os/numbers.h"
#include "widgets/bitmap_control.h"
#include "widgets/text_label.h"

MeterPanel::MeterPanel(Module_Info* type) : CControl(type) { SetDatatype(kDouble); }

void MeterPanel::BuildVisual(ModuleFrame& frame) {
  CUG::BuildVisual(frame);
  CVisualOb* display = NewDisplay();
  display->SetFlag(visual_flags::kTemporary, true);
  frame.AddChild(display);
}

void MeterPanel::Refresh() {
  float reading = 0.0f;
  if (!ReadEngine(reading)) return;
  // The reading is stored before the change is reported, because GetValueNormalised and the volt
  // meter's text are computed from it.
  reading_ = reading;
  StorePatchValueText(0, FloatToText(reading));
  OnValueChanged(true);
}

float MeterPanel::ForHost(float normalised) {
  // The negated test also catches NaN, which fails every ordered comparison.
  if (!(normalised > 0.0f)) return 0.0f;
  return normalised < 1.0f ? normalised : 1.0f;
}

bool Ctl_LED::ReadEngine(float& reading) const {
  // A null engine object and one of another class both give null here.
  const auto* led = dynamic_cast<const ug_led*>(GetEngineObject());
  if (led == nullptr) return false;
  reading = led->GetDisplay() * 0.01f;
  return true;
}

CVisualOb* Ctl_LED::NewDisplay() { return NewIndicator(*this, "led"); }

bool Ctl_PeakMeter::ReadEngine(float& reading) const {
  const auto* meter = dynamic_cast<const ug_peak_meter*>(GetEngineObject());
  if (meter == nullptr) return false;
  reading = meter->GetDisplay() * 0.01f;
  return true;
}

CVisualOb* Ctl_PeakMeter::NewDisplay() { return NewIndicator(*this, "bar_graph1"); }

bool Ctl_VoltMeter::ReadEngine(float& reading) const {
  const auto* meter = dynamic_cast<const ug_volt_meter*>(GetEngineObject());
  if (meter == nullptr) return false;
  float v = meter->GetDisplay();
  const CPlug2* mode = GetPlug("Mode");
  // A mean square still negative (a DC reading before the switch to "AC RMS") has no root.
  const bool rms = mode != nullptr && StringToInt(mode->GetValue(), 10) == ug_volt_meter::kAcRms;
  if (!std::isfinite(v) || (rms && v < 0.0f)) v = 0.0f;
  // The engine's unit is 10 V, so a mean square of 0.25 has the root 0.5 and reads 5 V.
  reading = (rms ? std::sqrt(v) : v) * 10.0f;
  return true;
}

CVisualOb* Ctl_VoltMeter::NewDisplay() {
  auto* label = new CMyTextLabel({}, {}, false);
  label->SetBackColour(0);
  label->SetParameter(this);
  return label;
}

std::string Ctl_VoltMeter::GetPatchValueText(int) const {
  const float reading = GetReading();
  // The decimals are chosen before rounding, so 0.9996 shows as 1.000.
  return platform::os::FormatFixed(reading, reading < 1.0f ? 3 : reading < 100.0f ? 2 : 1);
}
