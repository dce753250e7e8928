// The document halves of "LED Indicator", "Peak Meter" and "Volt Meter": output parameters that
// hold one reading (for every program), taken from their engine object when it asks for a
// refresh and passed on to the host. The reading is kept as measured; the host's normalised
// value is held within 0..1 and is never a NaN.
#pragma once

#include <cstdint>
#include <string>

#include "document/control.h"

// What the three have in common.
class MeterPanel : public CControl {
 public:
  explicit MeterPanel(Module_Info* type);

  // The caption and the display, which the user cannot change.
  void BuildVisual(ModuleFrame& frame) override;

  // Nothing without an engine object; otherwise the reading from it, stored as the value's text
  // and told as a change (code 31, so that the host hears of it).
  void Refresh() override;
  void SendValueToEngine() override {}
  bool IsOutput() const override { return true; }
  // Each reading told is as new as it comes (the engine publishes its own as it measures).
  std::uint64_t GetChangeStamp() const override { return 0; }
  float GetReading() const { return reading_; }

 protected:
  // The reading the engine object offers; false when it is not of the panel's kind.
  virtual bool ReadEngine(float& reading) const = 0;
  // The widget that shows the value.
  virtual CVisualOb* NewDisplay() = 0;
  // Within 0..1; a NaN gives 0.
  static float ForHost(float normalised);

 private:
  float reading_ = 0.0f;
};

// A level in percent (100 lit, 0 dark) shown from 0 to 1.
class Ctl_LED : public MeterPanel {
 public:
  static const platform::archive::ClassRecord kClassRecord;  // "Ctl_LED", schema 1
  explicit Ctl_LED(Module_Info* type = nullptr) : MeterPanel(type) {}
  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  float GetValueNormalised() const override { return ForHost(GetReading()); }

 protected:
  bool ReadEngine(float& reading) const override;
  CVisualOb* NewDisplay() override;
};

// The meter units (90 for a 5 V peak in decibels) shown over 100.
class Ctl_PeakMeter : public MeterPanel {
 public:
  static const platform::archive::ClassRecord kClassRecord;  // "Ctl_PeakMeter", schema 1
  explicit Ctl_PeakMeter(Module_Info* type = nullptr) : MeterPanel(type) {}
  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  bool WantsMidiAutomation() const override { return true; }
  bool CanBeAutomated() const override { return true; }
  float GetValueNormalised() const override { return ForHost(GetReading()); }

 protected:
  bool ReadEngine(float& reading) const override;
  CVisualOb* NewDisplay() override;
};

// Volts: the mean, or in "Mode" 1 ("AC RMS") the root of the mean square, shown as a number
// with 3 decimals below 1, 2 below 100, else 1.
class Ctl_VoltMeter : public MeterPanel {
 public:
  static const platform::archive::ClassRecord kClassRecord;  // "Ctl_VoltMeter", schema 1
  explicit Ctl_VoltMeter(Module_Info* type = nullptr) : MeterPanel(type) {}
  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  bool WantsMidiAutomation() const override { return true; }
  bool CanBeAutomated() const override { return true; }
  // Volts / 10, as for any voltage.
  float GetValueNormalised() const override { return ForHost(GetReading() * 0.1f); }
  std::string GetPatchValueText(int program) const override;
  // The reading, as shown.
  std::string GetPatchStoredText(int program) const override { return GetPatchValueText(program); }

 protected:
  bool ReadEngine(float& reading) const override;
  // The value's text on black.
  CVisualOb* NewDisplay() override;
};
