// Module types for voice tests: a voice-driving note source (and a drum trigger) that records
// the note events its voices send it, and a per-voice sound with a release tail.
#pragma once

#include <memory>
#include <vector>

#include "engine/ug_base.h"
#include "engine/voice_driving_source.h"

namespace engine_test {

struct NoteEvent {
  int voice;  // the voice number of the note source that received it
  int type;   // UET_NOTE_ON, UET_NOTE_OFF or UET_NOTE_CUT
  sample_clock time;
  int channel;
  int note;
  int velocity;
  bool operator==(const NoteEvent&) const = default;
};

// Its "Gate" output is 1.0 from a note-on to the note's release or cut. On UET_SUSPEND it puts
// the voice to sleep. The primary and its clones share one record of events and suspends.
class TestNoteSource : public ug_base, public VoiceDrivingSource {
 public:
  struct Record {
    std::vector<NoteEvent> notes;
    struct Suspend {
      int voice;
      sample_clock time;
      bool operator==(const Suspend&) const = default;
    };
    std::vector<Suspend> suspends;  // the UET_SUSPEND events handled
  };

  TestNoteSource();
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<TestNoteSource>(); }
  std::unique_ptr<ug_base> Clone() override;
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void HandleEvent(ug_event& event) override;
  bool HasVoicePool() const override { return true; }

  std::shared_ptr<Record> record = std::make_shared<Record>();

 private:
  void Fill(int offset, int count);

  float gate_ = 0.0f;
  float* out_ = nullptr;
};

// A drum trigger with two drums: each output whose connections feed modules of its container
// gets a voice of its own.
class TestDrumTrigger : public TestNoteSource {
 public:
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<TestDrumTrigger>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  bool HasVoicePool() const override { return false; }
  bool IsDrumTrigger() const override { return true; }
  void AssignDrumVoices() override;
};

// A voice's sound: 1.0 (static) while its "Gate" is high; when the gate falls, a decay that
// streams for `tail` samples and ends static at 0. With a tail of 0 a falling gate changes
// nothing.
class DecayVoice : public ug_base {
 public:
  enum Plug { kGate, kOut };

  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<DecayVoice>(); }
  std::unique_ptr<ug_base> Clone() override;
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void HandlePlugState(sample_clock time, connector& from, state_type state) override;

  int tail = 0;

 private:
  void Hold(int offset, int count);
  void Decay(int offset, int count);

  float level_ = 0.0f;
  int remaining_ = 0;
  float* gate_ = nullptr;
  float* out_ = nullptr;
};

// A shared output like "Sound Out": a voice barrier that records what reaches its input (unless
// recording is off).
class SoundOut : public ug_base {
 public:
  SoundOut();
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<SoundOut>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;

  bool recording = true;
  std::vector<float> samples;

 private:
  void Record(int offset, int count);

  float* in_ = nullptr;
};

}  // namespace engine_test
