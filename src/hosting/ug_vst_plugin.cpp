#include "hosting/ug_vst_plugin.h"

#include <algorithm>
#include <cstring>

#include "engine/connector.h"
#include "engine/ov_audio_master.h"
#include "engine/uplug.h"
#include "hosting/parameter_vst.h"
#include "hosting/vst_wrapper.h"
#include "modules/midi/midi_shared.h"
#include "registry/module_class_binding.h"

OV_ENGINE_CLASS(ug_vst_plugin);

namespace {

enum Plug { kMidiIn, kChannel, kMidiOut };

constexpr int kDataEntry = 6;
constexpr int kDataEntryFine = 38;
constexpr int kNrpnFine = 98;
constexpr int kNrpn = 99;
constexpr int kRpnFine = 100;
constexpr int kRpn = 101;

VstMidiEvent PluginEvent(int status, int data1, int data2, int delta) {
  VstMidiEvent event{};
  event.type = kVstMidiType;
  event.byteSize = 24;
  event.deltaFrames = delta;
  event.midiData[0] = static_cast<char>(status);
  event.midiData[1] = static_cast<char>(data1);
  event.midiData[2] = static_cast<char>(data2);
  return event;
}

int Byte(char value) { return static_cast<unsigned char>(value); }

}  // namespace

ug_vst_plugin::~ug_vst_plugin() = default;

void ug_vst_plugin::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(&midi_in_, "MIDI In", DR_IN, PT_MIDI, "", "", 0, "MIDI Input Plug");
  declarations.emplace_back(&channel_, "Channel", DR_IN, PT_ENUM, "-1",
                            "All=-1,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16", 3, "MIDI Channel");
  // A voice copy has no plug-in and writes no MIDI: its output is the null ring, so that the
  // copies keep no room that grows with the voices and the declared block.
  midi_output* const out = HasFlag(ug_flags::kClone) ? &NullMidiOutput() : &midi_out_;
  declarations.emplace_back(out, "MIDI Out", DR_OUT, PT_MIDI, "", "", 0, "MIDI Output Plug");
  declarations.emplace_back(nullptr, "Signal in", DR_IN, PT_AUDIO, "0", "", 0x41, "");
  declarations.emplace_back(nullptr, "Signal Out", DR_OUT, PT_AUDIO, "", "", 0x40, "");
  declarations.emplace_back(&replacing_fix_, "ProcessReplacing Fix", DR_PARAMETER, PT_BOOL, "0", "", 0,
                            "Some Plugins malfunction in 'ProcessReplacing' mode. This works around the 'bug'");
  declarations.emplace_back(&alignment_fix_, "Data Alignment Fix", DR_PARAMETER, PT_BOOL, "0", "", 0,
                            "Some Plugins expect audio aligned in memory. This fixes the problem (with some performance overhead)");
  declarations.emplace_back(&midi_automation_, "MIDI Automation", DR_PARAMETER, PT_BOOL, "0", "", 0,
                            "Enables Automation of incoming MIDI to plugin's paramters");
}

void ug_vst_plugin::SetHost(VST_Wrapper* wrapper, std::vector<parameter_vst*> parameters) {
  wrapper_ = wrapper;
  parameters_ = std::move(parameters);
}

bool ug_vst_plugin::HasPlugin() const { return wrapper_ != nullptr && wrapper_->IsLoaded(); }

void ug_vst_plugin::Open() {
  ug_base::Open();
  input_blocks_.clear();
  output_blocks_.clear();
  for (int i = 0; i < GetPlugCount(); ++i) {
    const UPlug& plug = *GetPlug(i);
    if (plug.GetDatatype() != PT_AUDIO) continue;
    (plug.GetDirection() == DR_OUT ? output_blocks_ : input_blocks_).push_back(plug.GetSamplePtr());
  }
  // A pointer for every channel the plug-in declares, however many plugs the module has, and for
  // as many as the module takes at most: a plug-in that adds channels while it runs is not
  // refused (until its module takes the new counts they have no plugs).
  const auto inputs = static_cast<std::size_t>(HasPlugin() ? std::max(wrapper_->GetDeclaredInputs(), VST_Wrapper::kMaxChannels) : 0);
  const auto outputs = static_cast<std::size_t>(HasPlugin() ? std::max(wrapper_->GetDeclaredOutputs(), VST_Wrapper::kMaxChannels) : 0);
  input_pointers_.assign(inputs, nullptr);
  output_pointers_.assign(outputs, nullptr);
  aligned_inputs_.assign(std::min(inputs, input_blocks_.size()), {});
  aligned_outputs_.assign(std::min(outputs, output_blocks_.size()), {});
  const auto spare = static_cast<std::size_t>(std::max(GetAudioMaster()->GetSubBlockSize(), 2 * kAlignedFrames));
  spare_input_.assign(spare, 0.0f);
  spare_output_.assign(spare, 0.0f);
  replacing_fix_index_ = GetPlugCount() - 3;
  alignment_fix_index_ = GetPlugCount() - 2;
  input_fill_ = 0;
  // The latency's frames of silence wait in the output buffers from the start, so that every
  // frame is a processed one at the same latency, however the stretches fall.
  output_read_ = kAlignedFrames - kAlignedLatency;
  scanned_unread_ = 0;
  entries_.clear();
  entries_.reserve(kListsPerParameter * parameters_.size());
  // As much MIDI as one host block may carry, all in one stretch; a copy without a plug-in sends
  // none.
  if (HasPlugin()) outgoing_.Reserve(GetAudioMaster()->GetMidiRoom());
  Start();
  BuildControllerLists();
}

void ug_vst_plugin::Start() {
  if (HasPlugin()) {
    const float rate = GetAudioMaster()->GetSampleRate();
    // The aligned routines call with 32 frames, whatever the sub-block.
    const int block = std::max(GetAudioMaster()->GetSubBlockSize(), kAlignedFrames);
    wrapper_->SetSampleRate(rate);
    wrapper_->SetBlockSize(block);
    wrapper_->Resume();
    wrapper_->SetSampleRate(rate);
    wrapper_->SetBlockSize(block);
  }
  for (int i = GetPlugCount() - 1; i >= 0; --i) {
    UPlug& plug = *GetPlug(i);
    if (plug.GetDirection() == DR_OUT && plug.GetDatatype() == PT_AUDIO) plug.SetState(GetSampleClock(), ST_RUN);
  }
  ChooseProcessRoutine();
}

void ug_vst_plugin::Close() {
  if (HasPlugin()) wrapper_->Suspend();
  ug_base::Close();
}

void ug_vst_plugin::ChooseProcessRoutine() {
  if (!HasPlugin()) {
    SetProcessRoutine(&ug_vst_plugin::ProcessSilence);
    return;
  }
  const bool replacing = wrapper_->CanReplacing() && !replacing_fix_;
  if (!alignment_fix_) {
    if (replacing) {
      SetProcessRoutine(&ug_vst_plugin::ProcessDirectReplacing);
    } else {
      SetProcessRoutine(&ug_vst_plugin::ProcessDirectAccumulating);
    }
    return;
  }
  if (replacing) {
    SetProcessRoutine(&ug_vst_plugin::ProcessAlignedReplacing);
  } else {
    SetProcessRoutine(&ug_vst_plugin::ProcessAlignedAccumulating);
  }
  for (std::size_t i = 0; i < input_pointers_.size(); ++i) {
    input_pointers_[i] = i < aligned_inputs_.size() ? aligned_inputs_[i].data() : spare_aligned_input_.data();
  }
  for (std::size_t k = 0; k < output_pointers_.size(); ++k) {
    output_pointers_[k] = (k < aligned_outputs_.size() ? aligned_outputs_[k].data() : spare_aligned_output_.data()) +
                          kAlignedFrames;
    std::fill_n(output_pointers_[k], kAlignedFrames, 0.0f);
  }
}

void ug_vst_plugin::HandlePlugState(sample_clock, connector& from, state_type) {
  const int index = IndexOfPlug(from.GetDestination());
  if (index == replacing_fix_index_ || index == alignment_fix_index_) ChooseProcessRoutine();
}

void ug_vst_plugin::HandleUiNotify(int code, int value) {
  if (code == kRebuildControllerLists) {
    BuildControllerLists();
  } else {
    ug_base::HandleUiNotify(code, value);
  }
}

// ---- MIDI automation

void ug_vst_plugin::File(int controller, parameter_vst* parameter) {
  // Room for every entry was made at Open: the audio thread never grows the list.
  if (entries_.size() == entries_.capacity()) return;
  const int entry = static_cast<int>(entries_.size());
  entries_.push_back({parameter, -1});
  const auto list = static_cast<std::size_t>(controller);
  if (last_[list] >= 0) {
    entries_[static_cast<std::size_t>(last_[list])].next = entry;
  } else {
    first_[list] = entry;
  }
  last_[list] = entry;
}

void ug_vst_plugin::BuildControllerLists() {
  first_.fill(-1);
  last_.fill(-1);
  entries_.clear();
  for (auto it = parameters_.rbegin(); it != parameters_.rend(); ++it) {
    parameter_vst* parameter = *it;
    const int controller = parameter->GetMidiController();
    if (controller < 0 || controller >= static_cast<int>(first_.size())) continue;
    File(controller, parameter);
    if (controller < 32) File(controller + 32, parameter);
    if (controller == kNrpn || controller == kRpn) {
      // While a parameter number is in use, both numbers' selectors and data entry are bound.
      for (int bound : {kNrpnFine, kNrpn, kRpnFine, kRpn, kDataEntry, kDataEntryFine}) {
        if (bound != controller) File(bound, parameter);
      }
    }
  }
}

int ug_vst_plugin::ScanAutomation(int sample_count) {
  // Looked at without reading, so that SendMidiToPlugin reads the same events; only this block's,
  // and not those a previous block looked at and left unread (the aligned routines leave the
  // events of a block's last frames), so that none is queued twice.
  const sample_clock end = GetSampleClock() + static_cast<sample_clock>(sample_count);
  const int pending = midi_in_.GetPendingCount();
  const std::span<QueuedMidi> batch = GetAudioMaster()->GetMidiBatch();
  std::size_t count = 0;
  int n = std::min(scanned_unread_, pending);
  for (; n < pending; ++n) {
    const midi_event event = midi_in_.PeekAhead(n);
    if (event.time >= end) break;
    const int status = MidiStatus(event.message);
    const bool system = status >= 0xF0;
    if (channel_ != -1 && !system && (status & 0x0F) != channel_) continue;
    const bool control_change = channel_ == -1 ? status == 0xB0 : (status & 0xF0) == 0xB0;
    const int controller = MidiData1(event.message);
    if (!control_change || !IsBound(controller)) continue;
    if (count == batch.size()) {
      QueueInTimeOrder(batch, UET_CONTROLLER);
      count = 0;
    }
    const sample_clock time = event.time + (alignment_fix_ ? kAlignedFrames : 0);
    batch[count] = {time, static_cast<int>(count), controller, MidiData2(event.message) & 0x7F};
    ++count;
  }
  QueueInTimeOrder(batch.first(count), UET_CONTROLLER);
  return n;
}

void ug_vst_plugin::HandleEvent(ug_event& event) {
  if (event.type != UET_CONTROLLER) {
    ug_base::HandleEvent(event);
    return;
  }
  const int controller = event.param1;
  const int value = event.param2;
  switch (controller) {
    case kNrpn: SetControllerMsb(nrpn_, value); rpn_ = -1; return;
    case kNrpnFine: SetControllerLsb(nrpn_, value); rpn_ = -1; return;
    case kRpn: SetControllerMsb(rpn_, value); nrpn_ = -1; return;
    case kRpnFine: SetControllerLsb(rpn_, value); nrpn_ = -1; return;
    default: break;
  }
  if (controller < 0 || controller >= static_cast<int>(first_.size())) return;
  for (int entry = first_[static_cast<std::size_t>(controller)]; entry >= 0;
       entry = entries_[static_cast<std::size_t>(entry)].next) {
    parameter_vst& parameter = *entries_[static_cast<std::size_t>(entry)].parameter;
    int bound = parameter.GetMidiController();
    if ((bound == kNrpn && parameter.GetMidiNrpn() == nrpn_) || (bound == kRpn && parameter.GetMidiNrpn() == rpn_)) {
      bound = kDataEntry;
    }
    const int fine = bound < 32 ? bound + 32 : -1;
    if (controller == bound) {
      SetControllerMsb(parameter.MidiValue(), value);
    } else if (controller == fine) {
      SetControllerLsb(parameter.MidiValue(), value);
    } else {
      continue;
    }
    parameter.ApplyMidiValue();
    RequestGuiUpdate();
  }
}

// ---- MIDI to and from the plug-in

void ug_vst_plugin::SendMidiToPlugin(sample_clock window_start, int length) {
  outgoing_.Clear();
  while (!midi_in_.IsEmpty()) {
    const auto offset = static_cast<std::int64_t>(midi_in_.Peek().time - window_start);
    if (offset >= length) break;
    const midi_event event = midi_in_.Read();
    int status = MidiStatus(event.message);
    if (status >= 0xF0 || status < 0x80) continue;
    if (channel_ != -1) {
      if ((status & 0x0F) != channel_) continue;
      status &= 0xF0;
    }
    const int data1 = MidiData1(event.message);
    const int kind = status & 0xF0;
    const int data2 = kind == 0xC0 || kind == 0xD0 ? 0xFF : MidiData2(event.message);
    if (midi_automation_ && status == 0xB0 && IsBound(data1)) continue;
    outgoing_.Add(PluginEvent(status, data1, data2, offset >= 0 ? static_cast<int>(offset) : 0));
  }
}

void ug_vst_plugin::ReceiveMidiFromPlugin(const VstEvents* events) {
  if (events == nullptr) return;
  const int count = std::max(events->numEvents, 0);
  bool written = false;
  for (int i = 0; i < count; ++i) {
    // As much as the ring has room for; the rest is counted as dropped, unread.
    if (midi_out_.IsFull()) {
      midi_out_.CountDropped(count - i);
      break;
    }
    const VstEvent* event = vstEventAt(*events, i);
    if (event == nullptr || event->type != kVstMidiType) continue;
    const auto& midi = *reinterpret_cast<const VstMidiEvent*>(event);
    // Kept inside the stretch the plug-in was called for.
    const int delta = std::clamp(midi.deltaFrames, 0, std::max(call_frames_ - 1, 0));
    const int message = Byte(midi.midiData[0]) | Byte(midi.midiData[1]) << 8 | Byte(midi.midiData[2]) << 16;
    midi_out_.Write({call_start_ + call_latency_ + delta, 0, message});
    written = true;
  }
  if (written) ResumePlugDestinations(kMidiOut);
}

std::intptr_t ug_vst_plugin::SetTime(VstTimeInfo* time) {
  return GetAudioMaster()->CallHost(audioMasterSetTime, 0, 0, time, 0.0f);
}

const VstTimeInfo* ug_vst_plugin::GetTime(int filter) {
  // A VST 2 plug-in takes the record as the time of the first frame of the call it is in. The
  // engine's record has the time-info layout.
  return reinterpret_cast<const VstTimeInfo*>(GetAudioMaster()->GetTimeInfoAt(filter, call_start_));
}

// ---- Processing

void ug_vst_plugin::RunBlock(int sample_count) {
  // A copy without a plug-in never reads "MIDI In", so it never looks into the ring either and
  // holds up no writer.
  if (!HasPlugin()) {
    ug_base::RunBlock(sample_count);
    return;
  }
  const int pending = midi_in_.GetPendingCount();
  const int scanned = midi_automation_ ? ScanAutomation(sample_count) : 0;
  ug_base::RunBlock(sample_count);
  scanned_unread_ = std::max(scanned - (pending - midi_in_.GetPendingCount()), 0);
  // Requests the plug-in made from other threads wait for the window thread's refresh.
  if (HasPlugin() && wrapper_->HasMarks()) RequestGuiUpdate();
}

void ug_vst_plugin::ClearSpareInputs(int frames) {
  if (static_cast<std::size_t>(wrapper_->GetDeclaredInputs()) > input_blocks_.size()) {
    std::fill_n(spare_input_.begin(), frames, 0.0f);
  }
}

bool ug_vst_plugin::CallPlugin(int frames, bool replacing) {
  call_frames_ = frames;
  VST_Wrapper::AudioCall scope(*wrapper_, *this);
  if (outgoing_.GetCount() > 0) wrapper_->SendEvents(outgoing_.GetEvents());
  const bool ran = replacing ? wrapper_->RunReplacing(input_pointers_, output_pointers_, frames)
                             : wrapper_->RunAccumulating(input_pointers_, output_pointers_, frames);
  if (ran) SilenceUndeclaredOutputs(frames);
  return ran;
}

// A plug-in that dropped outputs while it runs writes them no more: their plugs are silent, not
// the last stretch written into them over and over.
void ug_vst_plugin::SilenceUndeclaredOutputs(int frames) {
  const std::size_t plugs = std::min(output_blocks_.size(), output_pointers_.size());
  for (auto k = static_cast<std::size_t>(std::max(wrapper_->GetDeclaredOutputs(), 0)); k < plugs; ++k) {
    std::fill_n(output_pointers_[k], frames, 0.0f);
  }
}

// The channels the plug-in declares now, and every output plug, whose silence goes through its
// pointer when the plug-in no longer declares it.
void ug_vst_plugin::PointAt(int start) {
  const auto inputs = std::min(input_pointers_.size(), static_cast<std::size_t>(std::max(wrapper_->GetDeclaredInputs(), 0)));
  for (std::size_t i = 0; i < inputs; ++i) {
    input_pointers_[i] = i < input_blocks_.size() ? input_blocks_[i] + start : spare_input_.data();
  }
  const auto outputs = std::min(output_pointers_.size(),
                                std::max(output_blocks_.size(), static_cast<std::size_t>(std::max(wrapper_->GetDeclaredOutputs(), 0))));
  for (std::size_t k = 0; k < outputs; ++k) {
    output_pointers_[k] = k < output_blocks_.size() ? output_blocks_[k] + start : spare_output_.data();
  }
}

void ug_vst_plugin::ZeroOutputs(int start, int count) {
  for (float* block : output_blocks_) std::fill_n(block + start, count, 0.0f);
}

void ug_vst_plugin::ZeroAlignedOutputs() {
  for (auto& buffer : aligned_outputs_) std::fill_n(buffer.data() + kAlignedFrames, kAlignedFrames, 0.0f);
  std::fill_n(spare_aligned_output_.data() + kAlignedFrames, kAlignedFrames, 0.0f);
}

void ug_vst_plugin::ProcessSilence(int start, int count) { ZeroOutputs(start, count); }

void ug_vst_plugin::ProcessDirectReplacing(int start, int count) {
  SendMidiToPlugin(GetSampleClock(), count);
  PointAt(start);
  ClearSpareInputs(count);
  call_start_ = GetSampleClock();
  call_latency_ = 0;
  if (!CallPlugin(count, true)) ZeroOutputs(start, count);
}

void ug_vst_plugin::ProcessDirectAccumulating(int start, int count) {
  SendMidiToPlugin(GetSampleClock(), count);
  PointAt(start);
  ClearSpareInputs(count);
  ZeroOutputs(start, count);
  std::fill_n(spare_output_.begin(), count, 0.0f);
  call_start_ = GetSampleClock();
  call_latency_ = 0;
  CallPlugin(count, false);  // the outputs are zeroed already
}

void ug_vst_plugin::ProcessAlignedReplacing(int start, int count) { ProcessAligned(start, count, true); }

void ug_vst_plugin::ProcessAlignedAccumulating(int start, int count) { ProcessAligned(start, count, false); }

void ug_vst_plugin::ProcessAligned(int start, int count, bool replacing) {
  sample_clock window = GetSampleClock() - input_fill_;
  int consumed = 0;
  int produced = 0;
  while (consumed < count) {
    const int n = std::min(kAlignedFrames - input_fill_, count - consumed);
    for (std::size_t i = 0; i < aligned_inputs_.size(); ++i) {
      std::copy_n(input_blocks_[i] + start + consumed, n, aligned_inputs_[i].data() + input_fill_);
    }
    input_fill_ += n;
    int limit = kAlignedFrames;
    if (input_fill_ == kAlignedFrames) {
      SendMidiToPlugin(window, kAlignedFrames);
      // Channels beyond the module's plugs share one buffer each way; the plug-in may write its inputs.
      spare_aligned_input_.fill(0.0f);
      if (!replacing) ZeroAlignedOutputs();
      call_start_ = window;
      call_latency_ = kAlignedLatency;
      if (!CallPlugin(kAlignedFrames, replacing)) ZeroAlignedOutputs();
      input_fill_ -= kAlignedFrames;
      window += kAlignedFrames;
      limit = 2 * kAlignedFrames;
    }
    consumed += n;
    const int m = std::min(count - produced, limit - output_read_);
    const int r = limit - output_read_ - m;
    for (std::size_t k = 0; k < aligned_outputs_.size(); ++k) {
      float* buffer = aligned_outputs_[k].data();
      std::copy_n(buffer + output_read_, m, output_blocks_[k] + start + produced);
      std::copy(buffer + output_read_ + m, buffer + output_read_ + m + r, buffer + kAlignedFrames - r);
    }
    output_read_ = kAlignedFrames - r;
    produced += m;
  }
}
