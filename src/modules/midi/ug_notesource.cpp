/*
 * Parses channel messages for a set of voices and delivers their effects to the note source of
 * each voice. The primary queues the MIDI input; ParseMidi and HandleController update the
 * per-channel table and ask the voice list to start or release voices. Notes and channel changes
 * come back as events, which HandleEvent passes to the virtual hooks that derived classes
 * override. Clones share the primary's channel table, so the primary has to open before them.
 */
#include "modules/midi/ug_notesource.h"

#include <cmath>
#include <cstdint>

#include "engine/connector.h"
#include "engine/engine_container.h"
#include "engine/ov_audio_master.h"
#include "engine/voice.h"
#include "engine/voice_list.h"
#include "modules/midi/midi_shared.h"
#include "modules/midi/ug_midi_device.h"
#include "registry/module_class_binding.h"

namespace {

constexpr int kAllNotes = -1;
constexpr int kReleaseVelocity = 64;
// Room reserved up front for the envelopes that RegisterEnvelope appends; more than this still
// fit, at the cost of a reallocation.
constexpr int kEnvelopeBlock = 10;

// A channel's state in a note-on event: the bend (+8192), the bend range's data entry (14 bits
// each) and the pressure (7 bits), the MIDI values the table was made from; the top bit marks it.
constexpr std::uint64_t kCarriesState = std::uint64_t{1} << 63;

std::uint64_t PackChannelState(const NoteSourceChannelState& state) {
  // The offset makes the signed bend fit 14 unsigned bits: -1.0 becomes 0, 0.0 becomes 8192.
  const auto bend = static_cast<std::uint64_t>(std::lround(state.bend * 8192.0f) + 8192);
  const auto range = static_cast<std::uint64_t>(std::lround(state.bend_range * 128.0f));
  const auto pressure = static_cast<std::uint64_t>(std::lround(state.pressure * 127.0f));
  // Bend takes bits 0 to 13, range 14 to 27 and pressure 28 to 34; UnpackChannelState must use the
  // same layout. Without the top bit, a full downward bend with zero range and pressure would pack
  // to 0 and look like no state at all.
  return kCarriesState | (bend & 0x3FFF) | (range & 0x3FFF) << 14 | (pressure & 0x7F) << 28;
}

NoteSourceChannelState UnpackChannelState(std::uint64_t packed) {
  return {static_cast<float>(static_cast<int>(packed & 0x3FFF) - 8192) / 8192.0f,
          static_cast<float>((packed >> 14) & 0x3FFF) / 128.0f, static_cast<float>((packed >> 28) & 0x7F) / 127.0f};
}

}  // namespace

ug_notesource::ug_notesource() {
  SetFlags(GetFlags() | ug_flags::kPerVoice | ug_flags::kNoteSource | ug_flags::kRunsAhead);
  SetProcessRoutine(&ug_notesource::CallGenerateOutputs);
  envelopes_.reserve(kEnvelopeBlock);
}

std::unique_ptr<ug_base> ug_notesource::Clone() {
  std::unique_ptr<ug_base> copy = ug_base::Clone();
  // Fields set here by hand must be extended when a new setting has to reach the clones.
  auto& clone = static_cast<ug_notesource&>(*copy);
  clone.primary_ = primary_;
  clone.mono_ = mono_;
  clone.retrigger_ = retrigger_;
  return copy;
}

void ug_notesource::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(&midi_in_, "MIDI In", DR_IN, PT_MIDI, "0", "", 0, "");
  declarations.emplace_back(&channel_, "Channel", DR_IN, PT_ENUM, "-1", kMidiChannelList, 3, "MIDI Channel");
}

void ug_notesource::Open() {
  // Null when the parent is not a voice list; code that uses voices_ must check for that.
  voices_ = dynamic_cast<VoiceList*>(GetParent());
  if (IsPrimary()) {
    ug_base::Open();
    own_channels_.fill(NoteSourceChannelState{});
    channels_ = own_channels_.data();
  } else {
    // Clones run just after the primary, so they see what it parsed in the same slice.
    SetSortOrder(GetSortOrder() - 1);
    channels_ = primary_->channels_;
    ug_base::Open();
  }
}

void ug_notesource::RegisterEnvelope(ug_base& envelope) { envelopes_.push_back(&envelope); }

void ug_notesource::RunBlock(int sample_count) {
  // One instance parses for all voices; if the clones queued the input too, each message would be
  // handled several times.
  if (IsPrimary()) QueueMidiInput(midi_in_, channel_, 0);
  ug_base::RunBlock(sample_count);
}

void ug_notesource::HandleEvent(ug_event& event) {
  // Meaningful for the note events alone. A MIDI event needs its param1 whole, so that case reads
  // it from the event.
  const int channel = static_cast<short>(event.param1);
  const int note = static_cast<unsigned short>(event.param2);
  const int velocity = static_cast<unsigned short>(event.param3);
  switch (event.type) {
    case UET_SUSPEND:
      static_cast<Voice*>(event.ptr)->Sleep();
      break;
    case UET_MIDI:
      HandleMidi(event.time, event.param1);
      break;
    case UET_NOTE_ON:
      // Prefers the state packed when the note was parsed: the shared table may already hold bends
      // that came later in the same slice.
      voice_channel_ = (event.stamp & kCarriesState) != 0 ? UnpackChannelState(event.stamp)
                                                           : channels_[channel & (kMidiChannels - 1)];
      NoteOn(channel, note, velocity);
      break;
    case UET_NOTE_OFF:
      NoteOff(channel, note, velocity);
      break;
    case UET_NOTE_CUT:
      NoteCut(channel, note, velocity);
      break;
    case UET_PITCH_BEND:
    case UET_AFTERTOUCH:
    case UET_BEND_RANGE:
      TakeChannelMessage(event);
      break;
    default:
      ug_base::HandleEvent(event);
  }
}

void ug_notesource::TakeChannelMessage(const ug_event& event) {
  switch (event.type) {
    case UET_PITCH_BEND:
      // The value arrives already centred, -8192 to 8191, from ParseMidi.
      voice_channel_.bend = static_cast<float>(event.param1) / 8192.0f;
      SetPitchBend(voice_channel_.bend);
      break;
    case UET_AFTERTOUCH:
      voice_channel_.pressure = static_cast<float>(event.param1) / 127.0f;
      SetAftertouch(voice_channel_.pressure);
      break;
    default:
      voice_channel_.bend_range = static_cast<float>(event.param1) / 128.0f;
      break;
  }
}

void ug_notesource::HandlePlugState(sample_clock time, connector& from, state_type state) {
  // Comparing with last_channel_ limits the release to real changes, so a repeated state on the
  // plug does not cut held notes.
  if (IsPrimary() && Feeds(from, kChannel) && channel_ != last_channel_) {
    ReleaseEveryVoice(GetSampleClock(), 0);
    HandleChannelChange();
    last_channel_ = channel_;
  }
  ug_base::HandlePlugState(time, from, state);
}

void ug_notesource::GenerateOutputs(int, int) {}
void ug_notesource::HandleBankSelect(int, int) {}
void ug_notesource::NoteOff(int, int, int) {}
void ug_notesource::NoteCut(int, int, int) {}
void ug_notesource::SetAftertouch(float) {}
void ug_notesource::SetPitchBend(float) {}

void ug_notesource::NoteOn(int channel, int note, int) {
  current_channel_ = static_cast<short>(channel);
  current_note_ = static_cast<short>(note);
}

void ug_notesource::HandleMidi(sample_clock time, int message) { ParseMidi(time, message); }

void ug_notesource::ReleaseNote(sample_clock time, int channel, int note, int velocity) {
  if (voices_ == nullptr) return;
  // With the pedal down the note is just marked in the voice list; HandleController releases the
  // marked notes when the pedal comes up.
  if (sustain_[static_cast<std::size_t>(channel)]) {
    voices_->SustainNote(channel, note);
  } else {
    voices_->NoteOff(time, channel, note, velocity);
  }
}

int ug_notesource::StartVoice(sample_clock time, int channel, int note, int velocity, int voice) {
  // Callers must have checked voices_. Packing the channel state now fixes the bend and pressure
  // that the note starts with.
  return voices_->NoteOn(time, channel, note, velocity, voice, PackChannelState(channels_[channel]));
}

void ug_notesource::ParseMidi(sample_clock time, int message) {
  const int status = MidiStatus(message);
  const int channel = status & 0x0F;
  const int d1 = MidiData1(message);
  const int d2 = MidiData2(message);
  switch (status & 0xF0) {
    case 0x90:
      if (d2 != 0) {
        if (voices_ != nullptr) StartVoice(time, channel, d1, d2, mono_ != 0 ? 0 : -1);
        break;
      }
      [[fallthrough]];
    case 0x80:
      ReleaseNote(time, channel, d1, d2);
      break;
    case 0xB0:
      HandleController(time, channel, d1, d2);
      break;
    case 0xC0:
      // Starts with this instance and walks its clones, so all of them learn of the program.
      for (ug_base* source = this; source != nullptr; source = source->GetNextClone()) {
        source->HandleProgramChange(channel, d1);
      }
      break;
    case 0xD0:
      // The table serves notes still to come, the event serves voices already sounding; both need
      // the new value.
      channels_[channel].pressure = static_cast<float>(d1) / 127.0f;
      SendToChannelVoices(channel, UET_AFTERTOUCH, d1);
      break;
    case 0xE0: {
      // Centred at 0: data bytes 0 and 64 give 64 x 128 - 8192 = 0.
      const int value = d2 * 128 + d1 - 8192;
      channels_[channel].bend = static_cast<float>(value) / 8192.0f;
      SendToChannelVoices(channel, UET_PITCH_BEND, value);
      break;
    }
    default:
      break;  // poly aftertouch and system messages
  }
}

void ug_notesource::HandleController(sample_clock time, int channel, int controller, int value) {
  NoteSourceChannelState& state = channels_[channel];
  switch (controller) {
    case 0:
      // Index 9 is MIDI channel 10, percussion by General MIDI convention. Its bank 0 is passed on
      // as 128, a number no 7-bit value can reach.
      HandleBankSelect(channel, channel == 9 && value == 0 ? 128 : value);
      break;
    case 6:
    case 38:
      // Data entry counts only while registered parameter 0, the pitch bend range, is selected.
      if (registered_parameter_ != 0) break;
      if (controller == 6) {
        SetControllerMsb(data_entry_, value);
      } else {
        SetControllerLsb(data_entry_, value);
      }
      // The high half counts semitones and the low half 128ths: an entry of 256 is a range of 2.
      state.bend_range = static_cast<float>(data_entry_) / 128.0f;
      SendToChannelVoices(channel, UET_BEND_RANGE, data_entry_);
      break;
    case 64:
    case 69:
      // Values from 64 up mean pedal down. The test below lets a repeated pedal-up pass without a
      // second release.
      if (value >= 64) {
        sustain_[static_cast<std::size_t>(channel)] = true;
      } else if (sustain_[static_cast<std::size_t>(channel)]) {
        sustain_[static_cast<std::size_t>(channel)] = false;
        if (voices_ != nullptr) voices_->ReleaseSustained(time, channel);
      }
      break;
    case 98:
    case 99:
      // Selecting a non-registered parameter deselects the registered one, so that data entry
      // meant for it cannot change the bend range.
      registered_parameter_ = -1;
      break;
    case 100:
      SetControllerLsb(registered_parameter_, value);
      break;
    case 101:
      SetControllerMsb(registered_parameter_, value);
      break;
    case 120:
    case 123:
      ReleaseEveryVoice(time, channel);
      break;
    default:
      break;
  }
}

void ug_notesource::ReleaseEveryVoice(sample_clock time, int channel) {
  if (voices_ != nullptr) voices_->NoteOff(time, channel, kAllNotes, kReleaseVelocity);
  // Runs even without a voice list, so a derived class can still clear its record of held keys.
  HandleAllReleased();
}

// By the channel each voice was given when its note was parsed, not by the one its note source
// has handled so far: within a slice the voices handle their notes after the whole slice is parsed.
void ug_notesource::SendToChannelVoices(int channel, int type, int value) {
  if (voices_ == nullptr) return;
  for (ug_base* source = this; source != nullptr; source = source->GetNextClone()) {
    const int voice = source->GetVoiceNumber();
    // Sources without a valid voice number are skipped before it is used as an index.
    if (voice < 0 || voice >= voices_->GetVoiceCount() || voices_->GetVoiceAt(voice).GetChannel() != channel) continue;
    source->AddEvent(GetAudioMaster()->NewEvent(GetSampleClock(), type, value), true);
  }
}

OV_ENGINE_CLASS(ug_notesource);
