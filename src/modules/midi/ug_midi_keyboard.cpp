/*
 * Turns key notifications into packed note messages. HandleUiNotify stores them in a fixed array
 * and resumes the module; SendPending then writes them all at the current clock, wakes the
 * destinations and suspends the module again.
 */
#include "modules/midi/ug_midi_keyboard.h"

#include "registry/module_class_binding.h"

void ug_midi_keyboard::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(&channel_, "Channel", DR_IN, PT_ENUM, "0",
                            "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16", 3, "MIDI Channel");
  declarations.emplace_back(&out_, "MIDI Out", DR_OUT, PT_MIDI, "", "", 0, "");
}

void ug_midi_keyboard::HandleUiNotify(int code, int value) {
  if (code != kKeyDown && code != kKeyUp) {
    ug_base::HandleUiNotify(code, value);
    return;
  }
  Resume();
  SetProcessRoutine(&ug_midi_keyboard::SendPending);
  const int channel = channel_ < 0 ? 0 : channel_ & 0x0F;
  const int note = (value & 0x7F) << 8;
  // Status in the low byte, then note, then velocity: key 60 down on channel 0 gives 0x5A3C90,
  // with the fixed velocity 90 as 0x5A.
  const int message = code == kKeyDown ? 0x90 + channel + note + (90 << 16) : 0x80 + channel + note + (64 << 16);
  if (pending_count_ < kPendingRoom) pending_[static_cast<std::size_t>(pending_count_++)] = message;
}

void ug_midi_keyboard::SendPending(int, int) {
  for (int i = 0; i < pending_count_; ++i) {
    out_.Write(midi_event{GetSampleClock(), 0, pending_[static_cast<std::size_t>(i)]});
  }
  if (pending_count_ > 0) ResumePlugDestinations(1);
  pending_count_ = 0;
  Suspend();
}

OV_ENGINE_CLASS(ug_midi_keyboard);
