// Retired module types, kept so that older patches load with their connections: each declares
// its old plugs, computes nothing, never writes or announces an output and tells the user at
// Open that it is disabled.
#pragma once

#include <memory>
#include <vector>

#include "engine/midi_buffers.h"
#include "engine/ug_base.h"

class ug_obsolete : public ug_base {
 public:
  void Open() override;
};

// "Switch": one input to one of four outputs.
class ug_obs_USwitch_v1 : public ug_obsolete {
 public:
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_obs_USwitch_v1>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;

 private:
  short choice_ = 0;
};

// "Switch2": one of four inputs to one output.
class ug_obs_USwitch2_v1 : public ug_obsolete {
 public:
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_obs_USwitch2_v1>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;

 private:
  short choice_ = 0;
};

// "Button": its settings are bound to members that nothing reads.
class ug_obs_UPushButton : public ug_obsolete {
 public:
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_obs_UPushButton>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;

 private:
  short channel_ = -1;
  midi_input midi_in_;
  midi_output midi_out_;
  short controller_ = 11;
  bool ignore_program_change_ = false;
  short nrpn_ = 0;
  bool toggle_ = false;
};
