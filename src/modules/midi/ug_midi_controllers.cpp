/*
 * Turns channel messages into ramped control outputs. HandleMidi decodes a message, scales it to a
 * level and hands it to RampOutput, which sets the target of one smart output and switches
 * processing to RunOutputs. Once the outputs report idle, RunOutputs puts the module to sleep
 * until another message arrives. Open has to come first, since it gives the outputs their ramp
 * length and their plugs.
 */
#include "modules/midi/ug_midi_controllers.h"

#include <string>

#include "engine/ov_audio_master.h"
#include "modules/midi/midi_shared.h"
#include "registry/module_class_binding.h"

// Plug numbers follow from the order here, so it must match enum Plug: the types at 2 to 5, the
// outputs from 6.
void ug_midi_controllers::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(&midi_in_, "MIDI In", DR_IN, PT_MIDI, "0", "", 0, "");
  declarations.emplace_back(&channel_, "Channel", DR_IN, PT_ENUM, "-1", kMidiChannelList, 3, "MIDI Channel");
  for (int slot = 0; slot < kSlots; ++slot) {
    declarations.emplace_back(&types_[static_cast<std::size_t>(slot)], "Type", DR_IN, PT_ENUM,
                              std::to_string(slot + 1), std::string(MidiControllerListText), 1,
                              "Choose which MIDI controller you want converted to a Voltage output");
  }
  declarations.emplace_back(nullptr, "Aftertouch", DR_OUT, PT_AUDIO, "", "", 0, "");
  declarations.emplace_back(nullptr, "Bender", DR_OUT, PT_AUDIO, "", "", 0, "");
  for (int slot = 0; slot < kSlots; ++slot) {
    declarations.emplace_back(nullptr, "Controller", DR_OUT, PT_AUDIO, "", "", 0, "");
  }
}

void ug_midi_controllers::Open() {
  ug_base::Open();
  const int ramp = static_cast<int>(GetAudioMaster()->GetSampleRate()) / 60;
  for (std::size_t i = 0; i < outputs_.size(); ++i) {
    // The ramp lasts a sixtieth of a second, 735 samples at 44100 Hz. The assignment replaces the
    // whole smart output, so Attach has to follow it.
    outputs_[i] = smart_output(smart_output::kLinear, ramp);
    outputs_[i].Attach(GetPlug(kAftertouch + static_cast<int>(i)));
  }
  values_.fill(0);
}

void ug_midi_controllers::Wake(sample_clock time) {
  ug_base::Wake(time);
  for (smart_output& output : outputs_) output.Refresh();
}

void ug_midi_controllers::HandleMidi(sample_clock, int message) {
  const int status = MidiStatus(message);
  if (status >= 0xF0) return;
  if (channel_ != -1 && (status & 0x0F) != channel_) return;
  const int d1 = MidiData1(message);
  const int d2 = MidiData2(message);
  switch (status & 0xF0) {
    case 0xD0:
      RampOutput(kAftertouchOut, static_cast<float>(d1) / 127.0f);
      break;
    case 0xE0:
      // The two 7-bit halves are centred: data bytes 0 and 64 give 0.0, 0 and 0 give -1.0, 127 and
      // 127 give 8191/8192.
      RampOutput(kBenderOut, static_cast<float>(d1 + d2 * 128 - 8192) / 8192.0f);
      break;
    case 0xB0:
      // No early exit, as several slots may follow one controller. For a slot of type 1,
      // controller 1 sets the high part and 33 the low part; types from 32 up have no low partner.
      for (int slot = 0; slot < kSlots; ++slot) {
        short& value = values_[static_cast<std::size_t>(slot)];
        const int type = types_[static_cast<std::size_t>(slot)];
        if (d1 == type) {
          SetControllerMsb(value, d2);
        } else if (d1 == type + 32 && d1 < 64) {
          SetControllerLsb(value, d2);
        } else {
          continue;
        }
        RampOutput(kFirstControllerOut + slot, ControllerToLevel(value));
      }
      break;
    default:
      break;
  }
}

void ug_midi_controllers::RampOutput(int output, float level) {
  SetProcessRoutine(&ug_midi_controllers::RunOutputs);
  outputs_[static_cast<std::size_t>(output)].SetValue(GetSampleClock(), level);
}

void ug_midi_controllers::RunOutputs(int offset, int count) {
  bool idle = true;
  for (auto output = outputs_.rbegin(); output != outputs_.rend(); ++output) output->Process(offset, count, idle);
  if (idle) SetProcessRoutine(&ug_midi_controllers::SleepRoutine);
}

OV_ENGINE_CLASS(ug_midi_controllers);
