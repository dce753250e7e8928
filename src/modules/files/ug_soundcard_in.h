// "Sound In": twelve outputs of a sound device's inputs; no device is read, so they stay at 0.
#pragma once

#include <memory>
#include <vector>

#include "modules/files/ug_soundcard_in_base.h"

class ug_soundcard_in : public ug_soundcard_in_base {
 public:
  static constexpr int kChannels = 12;

  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_soundcard_in>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
};
