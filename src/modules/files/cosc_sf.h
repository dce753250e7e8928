// The document half of "Soundfont Oscillator": one value text per program (unless "Ignore
// Program Change" is on), no channel toggles; a bank or program the engine changed on the
// selected channel goes out through the "Bank" and "Patch" plugs.
#pragma once

#include "modules/files/ctl_soundfont_base.h"

class Cosc_sf : public Ctl_Soundfont_base {
 public:
  static const platform::archive::ClassRecord kClassRecord;  // "Cosc_sf", schema 1

  explicit Cosc_sf(Module_Info* type = nullptr) : Ctl_Soundfont_base(type) {}

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  void SyncFromEngine() override;
};
