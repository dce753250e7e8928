// "Soundfont Player": a note source whose voices each play one zone of the panel's bank through
// a volume envelope (attack, decay, sustain, release), on all 16 MIDI channels at once.
#pragma once

#include <memory>
#include <vector>

#include "modules/files/ug_soundfont_user.h"
#include "modules/midi/ug_notesource.h"

// Each voice combines note handling from ug_notesource with the sample reading of
// ug_soundfont_user. The envelope state below belongs to one voice and is set anew by NoteOn.
class ug_sample_player2 : public ug_notesource, public ug_soundfont_user {
 public:
  enum Plug { kMidiIn, kLeftOut, kRightOut, kBank, kPatch };
  // The order matters: stages up to kSustain count as held, and NoteOff ignores those after it.
  enum Stage { kAttack, kDecay, kSustain, kRelease, kIdle };

  ug_sample_player2();
  void HandleUiNotify(int code, int value) override;
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_sample_player2>(); }
  void HandlePlugState(sample_clock time, connector& from, state_type state) override;
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void Open() override;
  void HandleProgramChange(int channel, int program) override;
  void HandleChannelChange() override;
  void HandleBankSelect(int channel, int bank) override;
  void NoteOff(int channel, int note, int velocity) override;
  void NoteCut(int channel, int note, int velocity) override;
  void NoteOn(int channel, int note, int velocity) override;
  void HandleMidi(sample_clock time, int message) override;
  void SetPitchBend(float bend) override;
  // Empty, because the installed process routines write the sound.
  void GenerateOutputs(int, int) override {}
  void SetAftertouch(float) override {}

  int GetStage() const { return stage_; }
  float GetLevel() const { return level_; }

 private:
  void ComputeStep();
  void AdvanceEnvelope();
  void StartSegment(float target, float time_value);
  void EndVoice();
  void SilenceRoutine(int offset, int count);
  void MonoRoutine(int offset, int count) { Play<false>(offset, count); }
  void StereoRoutine(int offset, int count) { Play<true>(offset, count); }
  void FinalSilenceRoutine(int offset, int count);
  template <bool kStereo>
  void Play(int offset, int count);
  void Zero(int offset, int count);
  void SetOutputStates(state_type state);

  // All bits set: no timed stage change is due, as during sustain.
  static constexpr sample_clock kNoEvent = ~sample_clock{0};

  // The clock time at which the present envelope segment ends.
  sample_clock next_event_ = kNoEvent;
  float* left_ = nullptr;
  float* right_ = nullptr;
  float level_ = 0.0f;
  // Added to level_ for each sample; 0 during sustain.
  float increment_ = 0.0f;
  float bend_ = 0.0f;
  // The times are kept in the scale of TimeValue, not in seconds.
  float attack_ = 0.0f;
  float decay_ = 0.4f;
  float release_ = 0.3f;
  // On a scale of 0 to 10; AdvanceEnvelope divides it by 10 to get a level.
  float sustain_ = 0.8f;
  int stage_ = kIdle;
  short bank_value_ = 0;
  short patch_value_ = 0;
};
