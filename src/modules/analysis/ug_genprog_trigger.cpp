/*
 * Turns a request for a test note into two short MIDI messages on one of two outputs: the note on
 * at once, the note off from a scheduled EndNote. Both go through Send, which picks the output by
 * which_. Only one note is remembered, so the next StartNote belongs after the end of the last.
 */
#include "modules/analysis/ug_genprog_trigger.h"

#include "registry/module_class_binding.h"

OV_ENGINE_CLASS(ug_genprog_trigger);

namespace {

constexpr int kNoteOn = 0x90;
constexpr int kNoteOff = 0x80;
constexpr int kNoteOffVelocity = 65;

// Status goes in the lowest byte: note on 0x90, note 38 (0x26) and velocity 100 (0x64) give
// 0x642690.
int ShortMessage(int status, int data1, int data2) { return status | data1 << 8 | data2 << 16; }

}  // namespace

ug_genprog_trigger::ug_genprog_trigger() { SetFlags(GetFlags() | ug_flags::kNeverSleeps); }

void ug_genprog_trigger::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(&original_out_, "MIDI Out(Original)", DR_OUT, PT_MIDI, "", "", 0, "");
  declarations.emplace_back(&clone_out_, "MIDI Out(Clone)", DR_OUT, PT_MIDI, "", "", 0, "");
}

sample_clock ug_genprog_trigger::StartNote(int which, int note, int velocity, int duration) {
  note_ = note;
  which_ = which;
  Send(ShortMessage(kNoteOn, note & 0x7F, velocity));
  ScheduleCall(GetSampleClock() + duration, &ug_genprog_trigger::EndNote);
  return GetSampleClock();
}

void ug_genprog_trigger::EndNote() { Send(ShortMessage(kNoteOff, note_ & 0x7F, kNoteOffVelocity)); }

void ug_genprog_trigger::Send(int message) {
  const bool original = which_ == kOriginal;
  (original ? original_out_ : clone_out_).Write({GetSampleClock(), 0, message});
  ResumePlugDestinations(original ? kOriginalOut : kCloneOut);
}
