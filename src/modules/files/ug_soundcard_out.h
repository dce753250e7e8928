// "Sound Out": twelve inputs for a sound device's outputs; no device is driven, so they are
// taken and left alone.
#pragma once

#include <memory>
#include <vector>

#include "modules/files/ug_soundcard_out_base.h"

class ug_soundcard_out : public ug_soundcard_out_base {
 public:
  static constexpr int kChannels = 12;

  ug_soundcard_out();
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_soundcard_out>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
};
