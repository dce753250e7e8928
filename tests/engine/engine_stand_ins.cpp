/*
 * Produces, relays and records signals for engines that tests wire by hand. The sources announce a
 * state on their output when they open, Follower chooses its routine by the state it receives and
 * passes the matching one on, and Recorder logs what reaches it. Declaration order sets the plug
 * indexes, so it must agree with the header's enums and with the GetPlug calls here. Routines that
 * end in sleep count samples_until_sleep_ down, so the counter is reset whenever one is installed.
 */
#include "engine_stand_ins.h"

#include <algorithm>

#include "engine/midi_buffers.h"
#include "engine/usamp_block.h"

namespace engine_test {

void ConstantSource::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(nullptr, "Out", DR_OUT, PT_AUDIO, "0", "", 0, "", &out);
}

void ConstantSource::Open() {
  ug_base::Open();
  SetValue(value);
}

// Also works on a sleeping module. Without the reset, a counter already used up would send Fill
// back to sleep after a single call, however short.
void ConstantSource::SetValue(float new_value) {
  value = new_value;
  ResetSleepCounter();
  SetProcessRoutine(&ConstantSource::Fill);
  GetPlug(0)->SetState(GetSampleClock(), ST_STATIC);
}

// Code 2 with 250 sets 0.25. Other codes are ignored.
void ConstantSource::HandleUiNotify(int code, int new_value) {
  if (code == 2) SetValue(static_cast<float>(new_value) / 1000.0f);
}

void ConstantSource::Fill(int offset, int count) {
  std::fill_n(out + offset, count, value);
  // A call may cover less than a sub-block, so the countdown can take several.
  samples_until_sleep_ -= count;
  if (samples_until_sleep_ <= 0) SetProcessRoutine(&ug_base::SleepRoutine);
}

void StreamingSource::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(nullptr, "Out", DR_OUT, PT_AUDIO, "0", "", 0, "", &out);
}

void StreamingSource::Open() {
  ug_base::Open();
  SetProcessRoutine(&StreamingSource::Stream);
  GetPlug(0)->SetState(GetSampleClock(), ST_RUN);
}

void StreamingSource::Stream(int offset, int count) {
  for (int i = 0; i < count; ++i) {
    // The ramp follows the clock and not the buffer offset, so it runs on across calls: from clock
    // 998, four samples give 0.998, 0.999, 0 and 0.001.
    out[offset + i] = static_cast<float>((GetSampleClock() + static_cast<sample_clock>(i)) % 1000) * 0.001f;
  }
}

void Follower::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(nullptr, "In", DR_IN, PT_AUDIO, "0", "", 0, "", &in);
  declarations.emplace_back(nullptr, "Out", DR_OUT, PT_AUDIO, "0", "", 0, "", &out);
}

// Any state other than ST_RUN counts as static. The output state is sent with the time received,
// so it adds no delay.
void Follower::HandlePlugState(sample_clock time, connector&, state_type state) {
  states_seen.push_back(state);
  if (state == ST_RUN) {
    SetProcessRoutine(&Follower::Copy);
    GetPlug(1)->SetState(time, ST_RUN);
  } else {
    ResetSleepCounter();
    SetProcessRoutine(&Follower::Hold);
    GetPlug(1)->SetState(time, ST_STATIC);
  }
}

void Follower::Copy(int offset, int count) { std::copy_n(in + offset, count, out + offset); }

// Keeps copying until the counter runs out, so that the output buffer is filled with the held
// value before the module sleeps.
void Follower::Hold(int offset, int count) {
  std::copy_n(in + offset, count, out + offset);
  samples_until_sleep_ -= count;
  if (samples_until_sleep_ <= 0) SetProcessRoutine(&ug_base::SleepRoutine);
}

// Set at construction, so recording needs no Open override or incoming state.
Recorder::Recorder() { SetProcessRoutine(&Recorder::Record); }

void Recorder::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(nullptr, "Audio In", DR_IN, PT_AUDIO, "0", "", 0, "", &audio_in);
  declarations.emplace_back(&text_in, "Text", DR_IN, PT_TEXT, "", "", 0, "");
  declarations.emplace_back(&float_in, "Float", DR_IN, PT_FLOAT, "0", "", 0, "");
  declarations.emplace_back(&enum_in, "Choice", DR_PARAMETER, PT_ENUM, "0", "A,B,C", 0, "");
  declarations.emplace_back(&double_in, "Double", DR_IN, PT_DOUBLE, "0", "", 0, "");
  declarations.emplace_back(&bool_in, "Switch", DR_IN, PT_BOOL, "0", "", 0, "");
  declarations.emplace_back(nullptr, "Audio Out", DR_OUT, PT_AUDIO, "0", "", 0, "");
}

// Logs first, then hands the event on, so the base class still acts on it.
void Recorder::HandleEvent(ug_event& event) {
  handled.push_back({GetSampleClock(), event.type, event.param1});
  ug_base::HandleEvent(event);
}

// Captures the plug's state and the text as they are during the call, so a test can tell whether
// both were updated beforehand.
void Recorder::HandlePlugState(sample_clock, connector& from, state_type) {
  states_in_handler.push_back(from.GetDestination().GetState());
  texts_in_handler.push_back(text_in);
}

void Recorder::HandleUiNotify(int code, int value) {
  ui_notifications.emplace_back(code, value);
  ug_base::HandleUiNotify(code, value);
}

void Recorder::Queue(sample_clock time, int type, int param1, bool wake) {
  AddEvent(GetAudioMaster()->NewEvent(time, type, param1), wake);
}

void ValueSource::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(&text, "Text", DR_OUT, PT_TEXT, "", "", 0, "");
  declarations.emplace_back(&float_value, "Float", DR_OUT, PT_FLOAT, "0", "", 0, "");
  declarations.emplace_back(&enum_value, "Choice", DR_OUT, PT_ENUM, "0", "", 0, "");
  declarations.emplace_back(&double_value, "Double", DR_OUT, PT_DOUBLE, "0", "", 0, "");
  declarations.emplace_back(&bool_value, "Switch", DR_OUT, PT_BOOL, "0", "", 0, "");
}

}  // namespace engine_test
