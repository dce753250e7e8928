// "Wave Recorder": "Audio Out" without "Mode", so always writing its file, its time limit named
// "Time Limit".
#pragma once

#include "modules/files/ug_wave_out.h"

class ug_wave_recorder : public ug_wave_out {
 public:
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_wave_recorder>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
};
