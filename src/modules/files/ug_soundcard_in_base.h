// The base of the modules that stand for a sound device's inputs ("Sound In", "Audio In"). This
// system drives no sound device, so no device is ever read.
#pragma once

#include "engine/ug_base.h"

class ug_soundcard_in_base : public ug_base {
 public:
  virtual void ReadDevice() {}
};
