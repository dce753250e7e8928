/*
 * Turns incoming controller messages into 14-bit values and passes them, scaled to 0..1, to the
 * container. RPN and NRPN selections only update rpn_ and nrpn_, and stay in force for the values
 * that follow until a new selection comes. Separately, with send_all_ on, opening the module or a
 * program change schedules SendAll one sub-block later.
 */
#include "modules/midi/ug_midi_automator.h"

#include <algorithm>

#include "engine/midi_controller_list.h"
#include "engine/ov_audio_master.h"
#include "engine/ug_container.h"
#include "modules/midi/midi_shared.h"
#include "registry/module_class_binding.h"

namespace {

constexpr int kNrpnLsb = 98;
constexpr int kRpnLsb = 100;
// The value of MSB 127 with LSB 0, so a controller that sends a single byte can reach full scale
// too.
constexpr int kFullScale = 16256;  // 127 x 128

}  // namespace

ug_midi_automator::ug_midi_automator() { SetFlags(GetFlags() | ug_flags::kRunsAhead); }

void ug_midi_automator::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(&channel_, "Channel", DR_IN, PT_ENUM, "-1", kMidiChannelList, 3, "MIDI Channel selection");
  declarations.emplace_back(&midi_in_, "MIDI In", DR_IN, PT_MIDI, "0", "", 0,
                            "Use this to automate the controls from a MIDI sequence");
  declarations.emplace_back(&out_, "MIDI Out", DR_OUT, PT_MIDI, "", "", 0,
                            "Sends MIDI controller messages when control is changed");
  declarations.emplace_back(&hidden_out_, "Hidden Output", DR_OUT, PT_MIDI, "0", "", 0x100,
                            "Allows routing setup to position this ug correctly in sortorder");
  declarations.emplace_back(&send_all_, "Send All On Patch Change", DR_PARAMETER, PT_BOOL, "0", "", 0,
                            "Sends all MIDI Controllers when patch changes, usefull when using OV as a front-end "
                            "for imbedded VSTs");
}

void ug_midi_automator::Open() {
  // Null when the target is no ug_container; SendAll then does nothing, and HandleMidi stores
  // values without sending them.
  container_ = dynamic_cast<ug_container*>(GetProgramChangeTarget());
  ug_base::Open();
  ScheduleSendAll();
}

void ug_midi_automator::RunBlock(int sample_count) {
  if (midi_in_.IsEmpty()) SetProcessRoutine(&ug_midi_automator::SleepRoutine);
  ug_midi_device::RunBlock(sample_count);
}

void ug_midi_automator::HandleEvent(ug_event& event) {
  if (event.type == UET_PROG_CHANGE) {
    ScheduleSendAll();
  } else {
    ug_midi_device::HandleEvent(event);
  }
}

void ug_midi_automator::ScheduleSendAll() {
  if (!send_all_) return;
  ScheduleCallAfter(GetAudioMaster()->GetSubBlockSize(), &ug_midi_automator::SendAll);
}

void ug_midi_automator::SendAll() {
  if (container_ != nullptr) container_->SendAllControllers(GetSampleClock());
}

short& ug_midi_automator::Selecting(short& number) {
  // Starting from -1, whose bits are all set, would leave the half not yet received wrong. From
  // none, MSB 1 gives 128 and LSB 5 then makes 133.
  if (number < 0) number = 0;
  return number;
}

void ug_midi_automator::HandleMidi(sample_clock time, int message) {
  const int status = MidiStatus(message);
  if ((status & 0xF0) != 0xB0) return;
  if (channel_ != -1 && (status & 0x0F) != channel_) return;
  const int d1 = MidiData1(message);
  const int d2 = MidiData2(message);
  int value = 0;
  int controller = d1;
  switch (d1) {
    case kNrpnLsb:
      SetControllerLsb(Selecting(nrpn_), d2);
      // At most one of the two numbers is selected: choosing an NRPN cancels the RPN, and the
      // other way round.
      rpn_ = -1;
      return;
    case midi_controllers::kNrpn:
      SetControllerMsb(Selecting(nrpn_), d2);
      rpn_ = -1;
      return;
    case kRpnLsb:
      SetControllerLsb(Selecting(rpn_), d2);
      nrpn_ = -1;
      return;
    case midi_controllers::kRpn:
      SetControllerMsb(Selecting(rpn_), d2);
      nrpn_ = -1;
      return;
    default:
      break;
  }
  if (d1 < kStoredControllers) {
    // Both halves are kept per controller and sent under the MSB's number: starting from 0,
    // controller 7 at 64 gives 8192, then controller 39 at 10 gives 8202, still for controller 7.
    SetControllerMsb(values_[static_cast<std::size_t>(d1)], d2);
    value = values_[static_cast<std::size_t>(d1)];
  } else if (d1 < 2 * kStoredControllers) {
    controller = d1 - kStoredControllers;
    SetControllerLsb(values_[static_cast<std::size_t>(controller)], d2);
    value = values_[static_cast<std::size_t>(controller)];
  } else {
    value = d2 * 128;
  }
  if (container_ == nullptr) return;
  // MSB 127 with a nonzero LSB exceeds full scale, up to 16383, so it is held to 1.0. A value of
  // 8192 gives about 0.504.
  const float level = static_cast<float>(std::min(value, kFullScale)) / static_cast<float>(kFullScale);
  container_->SendControllerValue(time, controller, rpn_, nrpn_, level);
}

OV_ENGINE_CLASS(ug_midi_automator);
