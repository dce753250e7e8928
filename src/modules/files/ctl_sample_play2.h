// The document half of "Soundfont Player": one value text for every program, and a toggle that
// switches the selected MIDI channel off and on.
#pragma once

#include "modules/files/ctl_soundfont_base.h"

class Ctl_SamplePlay2 : public Ctl_Soundfont_base {
 public:
  static const platform::archive::ClassRecord kClassRecord;  // "Ctl_SamplePlay2", schema 1

  explicit Ctl_SamplePlay2(Module_Info* type = nullptr) : Ctl_Soundfont_base(type) {}

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  bool HasChannelToggles() const override { return true; }
  // The table follows the bank; the plugs are left as they are.
  void SyncFromEngine() override { CopyChannelsFromBank(); }
};
