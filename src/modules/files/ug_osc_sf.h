// "Soundfont Oscillator": plays one zone of the panel's bank at a time, started by a rising gate
// and pitched at 1 V per octave (5 V plays key 69), with no envelope of its own.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/ug_base.h"
#include "modules/files/ug_soundfont_user.h"

class ug_osc_sf : public ug_base, public ug_soundfont_user {
 public:
  enum Plug { kUnused, kBank, kPatch, kGate, kPitch, kVelocity, kLeft, kRight, kIgnoreProgramChange };

  ug_osc_sf();
  ~ug_osc_sf() override = default;
  void HandleUiNotify(int code, int value) override;
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_osc_sf>(); }
  void HandlePlugState(sample_clock time, connector& from, state_type state) override;
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void Open() override;
  void HandleProgramChange(int channel, int program) override;

  // Pitch and velocity as signal values (1.0 = 10 V).
  void StartNote(float pitch, float velocity);
  void StopNote();
  std::uint32_t PitchToStep(float pitch) const;
  bool IsPlaying() const { return playing_; }

 private:
  using Routine = void (ug_osc_sf::*)(int, int);

  void ChooseRoutine();
  void Retrigger();
  void OnGate(float value);
  void SilenceRoutine(int offset, int count);
  void MonoRoutine(int offset, int count) { Play<false, false>(offset, count); }
  void StereoRoutine(int offset, int count) { Play<true, false>(offset, count); }
  void MonoPitchRoutine(int offset, int count) { Play<false, true>(offset, count); }
  void StereoPitchRoutine(int offset, int count) { Play<true, true>(offset, count); }
  void GateScanRoutine(int offset, int count);
  template <bool kStereo, bool kPitch>
  void Play(int offset, int count);
  void Zero(int offset, int count);

  bool gate_on_ = false;
  float* left_ = nullptr;
  float* right_ = nullptr;
  float* gate_ = nullptr;
  float* pitch_ = nullptr;
  float* velocity_ = nullptr;
  float pitch_offset_ = 0.5f;
  std::string file_name_;
  short bank_value_ = 0;
  short patch_value_ = 0;
  Routine playing_routine_ = &ug_osc_sf::SilenceRoutine;
  bool playing_ = false;
};
