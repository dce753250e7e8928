/*
 * Supplies the modules of the voice tests and records what happens to them. A note event reaches
 * TestNoteSource, which sets its gate and announces the change; DecayVoice reads the gate at that
 * moment and holds or decays its level; SoundOut collects the resulting samples. The note source
 * also logs notes and suspends in a record that its clones share. Constant output is written until
 * the sleep counter runs out, so the counter is reset whenever the level changes.
 */
#include "voice_test_modules.h"

#include <algorithm>

#include "engine/connector.h"
#include "engine/ov_audio_master.h"
#include "engine/voice.h"

namespace engine_test {

TestNoteSource::TestNoteSource() {
  SetFlags(ug_flags::kPerVoice | ug_flags::kNoteSource | ug_flags::kRunsAhead);
  SetProcessRoutine(&TestNoteSource::Fill);
}

std::unique_ptr<ug_base> TestNoteSource::Clone() {
  std::unique_ptr<ug_base> copy = ug_base::Clone();
  // The clones point to one record, so a test reads the events of the whole pool through the
  // source of voice 0.
  static_cast<TestNoteSource&>(*copy).record = record;
  return copy;
}

void TestNoteSource::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(nullptr, "Gate", DR_OUT, PT_AUDIO, "0", "", 0, "", &out_);
}

void TestNoteSource::HandleEvent(ug_event& event) {
  switch (event.type) {
    case UET_SUSPEND:
      // Logged before the voice is put to sleep, which is the note source's task when a voice is
      // reported silent.
      record->suspends.push_back({static_cast<Voice*>(event.ptr)->GetIndex(), event.time});
      static_cast<Voice*>(event.ptr)->Sleep();
      return;
    case UET_NOTE_ON:
    case UET_NOTE_OFF:
    case UET_NOTE_CUT:
      record->notes.push_back(
          {GetVoiceNumber(), event.type, event.time, event.param1, event.param2, event.param3});
      // A cut closes the gate just as a release does.
      gate_ = event.type == UET_NOTE_ON ? 1.0f : 0.0f;
      ResetSleepCounter();
      // The source may already have moved on to SleepRoutine, so Fill is put back before the
      // change is announced downstream.
      SetProcessRoutine(&TestNoteSource::Fill);
      GetPlug(0)->SetState(event.time, ST_STATIC);
      return;
    default:
      ug_base::HandleEvent(event);
  }
}

void TestNoteSource::Fill(int offset, int count) {
  if (out_ != nullptr) std::fill_n(out_ + offset, count, gate_);
  samples_until_sleep_ -= count;
  // A slice can take the counter below zero, so the test is not for zero alone.
  if (samples_until_sleep_ <= 0) SetProcessRoutine(&TestNoteSource::SleepRoutine);
}

void TestDrumTrigger::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(nullptr, "Drum 1", DR_OUT, PT_AUDIO, "0", "", 0, "");
  declarations.emplace_back(nullptr, "Drum 2", DR_OUT, PT_AUDIO, "0", "", 0, "");
}

// Numbers the drums from 1 and marks what they feed with that number. A plug without a link inside
// this container uses up no number: with the first plug unwired, the second becomes drum 1.
void TestDrumTrigger::AssignDrumVoices() {
  int drum = 1;
  for (int p = 0; p < GetPlugCount(); ++p) {
    bool wired = false;
    for (connector* link : GetPlug(p)->GetConnectors()) {
      ug_base& fed = link->GetDestination().GetOwner();
      if (fed.GetParent() != GetParent()) continue;
      fed.PropagateVoiceDownstream(drum);
      wired = true;
    }
    if (wired) ++drum;
  }
}

std::unique_ptr<ug_base> DecayVoice::Clone() {
  std::unique_ptr<ug_base> copy = ug_base::Clone();
  // Copied by value, so tail has to be set before the voices are cloned, as BuildPatch does.
  static_cast<DecayVoice&>(*copy).tail = tail;
  return copy;
}

void DecayVoice::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(nullptr, "Gate", DR_IN, PT_AUDIO, "0", "", 0, "", &gate_);
  declarations.emplace_back(nullptr, "Out", DR_OUT, PT_AUDIO, "0", "", 0, "", &out_);
}

// A high gate restarts the hold at 1.0. A low gate starts the decay if there is a tail; with a
// tail of 0 nothing changes and the level stays static after the release.
void DecayVoice::HandlePlugState(sample_clock time, connector&, state_type) {
  const bool high = gate_[GetSamplePosition()] > 0.5f;
  if (high) {
    level_ = 1.0f;
    ResetSleepCounter();
    SetProcessRoutine(&DecayVoice::Hold);
    GetPlug(kOut)->SetState(time, ST_STATIC);
  } else if (tail > 0 && level_ > 0.0f) {
    remaining_ = tail;
    SetProcessRoutine(&DecayVoice::Decay);
    GetPlug(kOut)->SetState(time, ST_RUN);
  }
}

void DecayVoice::Hold(int offset, int count) {
  std::fill_n(out_ + offset, count, level_);
  samples_until_sleep_ -= count;
  if (samples_until_sleep_ <= 0) SetProcessRoutine(&DecayVoice::SleepRoutine);
}

// Falls in a line over tail samples: with a tail of 100, the output goes 1.0, 0.99 and so on to
// 0.01, then 0. If the count runs out right at the end of a slice, the next call finds zero at its
// first sample.
void DecayVoice::Decay(int offset, int count) {
  for (int i = 0; i < count; ++i) {
    if (remaining_ == 0) {
      // Static at 0 from this sample on.
      level_ = 0.0f;
      ResetSleepCounter();
      SetProcessRoutine(&DecayVoice::Hold);
      GetPlug(kOut)->SetState(GetSampleClock() + static_cast<sample_clock>(i), ST_STATIC);
      // The end can fall inside a slice, so Hold fills the remainder with zeros; without it those
      // samples would keep old data.
      Hold(offset + i, count - i);
      return;
    }
    out_[offset + i] = level_ * static_cast<float>(remaining_--) / static_cast<float>(tail);
  }
}

SoundOut::SoundOut() {
  SetFlags(ug_flags::kVoiceBarrier);
  SetProcessRoutine(&SoundOut::Record);
}

void SoundOut::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(nullptr, "In", DR_IN, PT_AUDIO, "0", "", 0, "", &in_);
}

// Appends slice after slice, so with recording on from the start an index into samples is also the
// sample time.
void SoundOut::Record(int offset, int count) {
  if (recording && in_ != nullptr) samples.insert(samples.end(), in_ + offset, in_ + offset + count);
}

}  // namespace engine_test
