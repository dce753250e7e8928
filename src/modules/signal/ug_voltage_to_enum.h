// "Voltage To List": 0 V picks the first entry of the list that "List Out" offers, 10 V the last,
// the others evenly between (rounding to the nearest). A streaming input is only converted where
// it leaves a window of a third of an entry's spacing around the entry last picked, which gives
// the same entry as rounding at every sample. An empty list outputs 0.
#pragma once

#include <memory>
#include <vector>

#include "engine/ug_base.h"

class ug_voltage_to_enum : public ug_base {
 public:
  enum Plug { kSignalIn, kListOut };

  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_voltage_to_enum>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void Open() override;
  void HandlePlugState(sample_clock time, connector& from, state_type state) override;

 private:
  void Scan(int offset, int count);
  void Convert(float x, sample_clock time);
  void SetWindow(int entry);

  float* in_ = nullptr;
  short output_ = 0;
  float highest_ = 0.0f;  // N - 1
  std::vector<short> values_;
  float lower_ = 0.0f;
  float upper_ = 0.0f;
};
