#include "modules/midi/ug_patch_sel.h"

#include "engine/engine_container.h"
#include "modules/midi/midi_shared.h"
#include "registry/module_class_binding.h"

OV_ENGINE_CLASS(ug_patch_sel);

namespace {
constexpr int kMidiOut = 2;  // after "Channel" and "MIDI In"
}

ug_patch_sel::ug_patch_sel() { SetFlags(GetFlags() | ug_flags::kRunsFirst); }

void ug_patch_sel::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  ug_midi_device::DeclarePlugs(declarations);
  declarations.emplace_back(&midi_out_, "MIDI Out", DR_OUT, PT_MIDI, "", "", 0,
                            "Transmits MIDI Program change messages");
}

void ug_patch_sel::RunBlock(int sample_count) {
  if (midi_in_.IsEmpty()) SetProcessRoutine(&ug_patch_sel::SleepRoutine);
  ug_midi_device::RunBlock(sample_count);
}

void ug_patch_sel::HandleMidi(sample_clock, int message) {
  if ((MidiStatus(message) & 0xF0) != 0xC0) return;
  const int program = MidiData1(message);
  // The program held is a change all the same while the document's choice of another is on its
  // way: the patch's is newer and stays.
  if (program == GetProgram() && GetDocumentChoiceStamp() <= relayed_stamp_) return;
  SetProgram(program);
  // The patch's own choice, newer than the document's; a program the panel relays (the host's or
  // the panel's choice) is the document's and keeps the document's stamp.
  const EngineContainer* target = GetProgramChangeTarget();
  const std::uint64_t sent_before = target != nullptr ? target->GetProgramSentStamp() : 0;
  if (target != nullptr) target->NoteProgramSent();
  SendProgram(sent_before);
  RequestGuiUpdate();
}

void ug_patch_sel::HandleUiNotify(int code, int value) {
  if (code == kSendProgram) {
    relayed_stamp_ = GetDocumentChoiceStamp();
    const EngineContainer* target = GetProgramChangeTarget();
    const bool patch_newer = target != nullptr && target->GetProgramSentStamp() > GetDocumentChoiceStamp();
    if (value == GetProgram() || patch_newer) return;
    SetProgram(value);
    SendProgram(target != nullptr ? target->GetProgramSentStamp() : 0);
  } else {
    ug_base::HandleUiNotify(code, value);
  }
}

void ug_patch_sel::SendProgram(std::uint64_t sent_before) {
  if (!HasFlag(ug_flags::kOpen)) return;
  const int program = GetProgram();
  const int channel = channel_ < 0 ? 0 : channel_;
  const sample_clock now = GetSampleClock();
  midi_out_.Write(midi_event{now, 0, (0xC0 + channel) | (program & 0x7F) << 8});
  SetPlugState(kMidiOut, now, ST_STATIC);
  ResumePlugDestinations(kMidiOut);
  EngineContainer* parent = GetParent();
  EngineContainer* target = GetProgramChangeTarget();
  if (parent == nullptr || target == nullptr) return;
  target->NoteProgramScheduled({program, now, GetAudioMaster()->GetSliceEnd(), sent_before});
  parent->SendProgramChange(*target, program);
}
