// "Wave Player": "Audio In" without its "Mode" plug, so always playing its file.
#pragma once

#include "modules/files/ug_wave_in.h"

class ug_wave_player : public ug_wave_in {
 public:
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_wave_player>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override { DeclarePlayerPlugs(declarations); }
};
