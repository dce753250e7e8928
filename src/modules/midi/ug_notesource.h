// The engine base of every voice-driving MIDI module: the primary (voice 0's note source) parses
// MIDI and asks the container's voice list for voices; every note source, clones included,
// receives the note events of its own voice.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/midi_buffers.h"
#include "engine/ug_base.h"
#include "engine/voice_driving_source.h"

class VoiceList;

struct NoteSourceChannelState {
  float bend = 0.0f;        // -1 .. 8191/8192
  float bend_range = 2.0f;  // semitones
  float pressure = 0.0f;    // channel pressure, 0 .. 1
};

class ug_notesource : public ug_base, public VoiceDrivingSource {
 public:
  static constexpr int kMidiChannels = 16;
  enum Plug { kMidiIn, kChannel };

  ug_notesource();
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_notesource>(); }
  std::unique_ptr<ug_base> Clone() override;
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void Open() override;
  void RunBlock(int sample_count) override;
  void HandleEvent(ug_event& event) override;
  void HandlePlugState(sample_clock time, connector& from, state_type state) override;
  bool HasVoicePool() const override { return true; }

  // Envelopes of the voice call this as they open, to receive the cut of a stolen voice.
  void RegisterEnvelope(ug_base& envelope) override;

  virtual void GenerateOutputs(int offset, int count);
  virtual void HandleChannelChange() {}
  // After every voice of the container was released at once (all notes or sound off, a Channel
  // change): no key is held any more.
  virtual void HandleAllReleased() {}
  virtual void HandleBankSelect(int channel, int bank);
  virtual void NoteOff(int channel, int note, int velocity);
  virtual void NoteCut(int channel, int note, int velocity);
  virtual void NoteOn(int channel, int note, int velocity);
  virtual void HandleMidi(sample_clock time, int message);
  virtual void SetAftertouch(float pressure);
  virtual void SetPitchBend(float bend);

  // The channel table as parsed so far (the primary's, ahead of the voices within a slice).
  const NoteSourceChannelState& GetChannelState(int channel) const { return channels_[channel]; }
  // The state of this voice's channel at the event being handled: from its note-on and the
  // channel messages since.
  const NoteSourceChannelState& GetVoiceChannelState() const { return voice_channel_; }
  int GetCurrentChannel() const { return current_channel_; }
  int GetCurrentNote() const { return current_note_; }

 protected:
  bool IsPrimary() const { return !HasFlag(ug_flags::kClone); }
  // The parser itself, for derived HandleMidi overrides.
  void ParseMidi(sample_clock time, int message);
  void ReleaseNote(sample_clock time, int channel, int note, int velocity);
  // Starts a voice for the note (VoiceList::NoteOn); the voice gets the channel's state of now.
  int StartVoice(sample_clock time, int channel, int note, int velocity, int voice);
  VoiceList* GetVoiceList() const { return voices_; }
  // For types that declare their own "MIDI In".
  midi_input& GetMidiReader() { return midi_in_; }
  const std::vector<ug_base*>& GetEnvelopes() const { return envelopes_; }

  midi_input midi_in_;
  short channel_ = -1;
  short mono_ = 0;
  short retrigger_ = 0;

 private:
  void CallGenerateOutputs(int offset, int count) { GenerateOutputs(offset, count); }
  void HandleController(sample_clock time, int channel, int controller, int value);
  void ReleaseEveryVoice(sample_clock time, int channel);
  // To the primary and every clone whose voice the voice list last gave to the channel.
  void SendToChannelVoices(int channel, int type, int value);
  void TakeChannelMessage(const ug_event& event);

  std::array<NoteSourceChannelState, kMidiChannels> own_channels_{};
  NoteSourceChannelState* channels_ = own_channels_.data();  // the primary's, shared by clones
  ug_notesource* primary_ = this;
  VoiceList* voices_ = nullptr;
  NoteSourceChannelState voice_channel_{};
  short current_channel_ = -1;  // none until the voice plays
  short current_note_ = -1;
  unsigned short data_entry_ = 0;
  short registered_parameter_ = 0;  // pitch-bend range until a controller selects another
  std::array<bool, kMidiChannels> sustain_{};
  std::vector<ug_base*> envelopes_;
  int last_channel_ = -1;
};
