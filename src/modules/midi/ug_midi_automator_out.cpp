/*
 * Turns one control's normalised value into timed controller messages. SendAutomation checks that
 * the module is open, an automator is linked and the output is connected, then Send splits each
 * 14-bit word into bytes and writes them to out_. The times written never go back, as last_sent_
 * holds the latest one.
 */
#include "modules/midi/ug_midi_automator_out.h"

#include "engine/midi_controller_list.h"
#include "modules/midi/ug_midi_automator.h"
#include "modules/midi/ug_midi_device.h"
#include "registry/module_class_binding.h"

namespace {

constexpr int kOutFullScale = 16256;

// The controller that carries the low 7 bits, or -1 for a controller sent as one byte.
int LsbControllerOf(int controller) {
  if (controller < 32) return controller + 32;
  if (controller == midi_controllers::kNrpn) return 98;
  if (controller == midi_controllers::kRpn) return 100;
  return -1;
}

// The 14-bit word of a normalised value, held to 0..1 (a value out of range would wrap).
int WordOf(float value) {
  // The negated comparison also takes NaN as 0.
  if (!(value > 0.0f)) return 0;
  if (value > 1.0f) return kOutFullScale;
  // Rounded to the nearest step: 0.5 gives 8128, which Send splits into MSB 63 and LSB 64.
  return static_cast<int>(value * static_cast<float>(kOutFullScale) + 0.5f);
}

}  // namespace

ug_midi_automator_out::ug_midi_automator_out() { SetProcessRoutine(&ug_midi_automator_out::SleepRoutine); }

void ug_midi_automator_out::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(&channel_, "Channel", DR_IN, PT_ENUM, "0", kMidiChannelList, 3, "MIDI Channel selection");
  declarations.emplace_back(&hidden_in_, "Hidden Input", DR_IN, PT_MIDI, "0", "", 0, "");
  declarations.emplace_back(&out_, "MIDI Out", DR_OUT, PT_MIDI, "", "", 0, "");
  declarations.emplace_back(&hidden_out_, "Hidden Output", DR_OUT, PT_MIDI, "0", "", 0x100, "");
}

void ug_midi_automator_out::LinkAutomator(ug_base& automator) {
  // Null for another kind of module, which makes SendAutomation return at once.
  automator_ = dynamic_cast<ug_midi_automator*>(&automator);
}

void ug_midi_automator_out::ReserveForControls(int controls) {
  out_.Resize(midi_output::kDefaultCapacity + kMessagesPerControl * (controls > 0 ? controls : 0));
}

void ug_midi_automator_out::SendAutomation(sample_clock time, int controller, int nrpn, float value) {
  if (controller < 0 || automator_ == nullptr || !HasFlag(ug_flags::kOpen)) return;
  UPlug* out = GetPlug(kMidiOut);
  if (out == nullptr || !out->HasConnectors()) return;
  Resume();
  // Equal times pass, so several controls can send at the same instant.
  if (time < last_sent_ || time < GetSampleClock()) return;
  last_sent_ = time;
  // An automator set to all channels (-1) sends on channel 0.
  const int channel = automator_->GetChannel() < 0 ? 0 : automator_->GetChannel() & 0x0F;
  // The number goes first and the value follows as data entry: NRPN 133 at 0.5 goes out as
  // controller 99 = 1, 98 = 5, 6 = 63 and 38 = 64.
  if (controller == midi_controllers::kNrpn || controller == midi_controllers::kRpn) {
    Send(time, channel, controller, nrpn);
    controller = midi_controllers::kDataEntry;
  }
  Send(time, channel, controller, WordOf(value));
  out->SetState(GetSampleClock(), ST_STATIC);
  out->ResumeDestinations();
}

void ug_midi_automator_out::Send(sample_clock time, int channel, int controller, int word) {
  const int status = 0xB0 + channel;
  out_.Write(midi_event{time, 0, status | (controller & 0x7F) << 8 | ((word >> 7) & 0x7F) << 16});
  const int lsb = LsbControllerOf(controller);
  // For a controller without an LSB partner the low 7 bits are dropped.
  if (lsb >= 0) out_.Write(midi_event{time, 0, status | lsb << 8 | (word & 0x7F) << 16});
}

OV_ENGINE_CLASS(ug_midi_automator_out);
