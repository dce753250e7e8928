/*
 * Collects the patch's output for the host, slice by slice. Each slice moves its due events into
 * the MIDI list and its audio into the host's buffers, and EndHostMidi takes what is left and
 * hands the list over. The buffer pointers move on with every slice, so they must be set anew for
 * each block.
 */
#include "plugin/ug_vst_out.h"

#include <algorithm>

#include "engine/ov_audio_master.h"
#include "plugin/host_buffers.h"
#include "plugin/host_io_link.h"
#include "plugin/host_midi.h"
#include "registry/module_class_binding.h"

OV_ENGINE_CLASS(ug_vst_out);

namespace {

// Auto-duplicating, spare and not polyphonic: the voices are summed before the host.
constexpr int kAudioInFlags = io_flags::kAutoDuplicate | io_flags::kSpare | io_flags::kNotPolyphonic;

}  // namespace

ug_vst_out::ug_vst_out() { SetFlags(ug_flags::kVoiceBarrier); }

ug_vst_out::~ug_vst_out() {
  // Close also takes this module out of the link, which would otherwise keep a pointer to a
  // destroyed object.
  if (HasFlag(ug_flags::kOpen)) Close();
}

void ug_vst_out::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(&midi_in_, "MIDI In", DR_IN, PT_MIDI, "0", "", 0, "");
  declarations.emplace_back(nullptr, "Audio", DR_IN, PT_AUDIO, "", "", kAudioInFlags, "");
}

void ug_vst_out::Open() {
  link_ = FindHostIoLink(GetAudioMaster()->GetApplication());
  if (link_ != nullptr) link_->SetOutputModule(this);
  ug_base::Open();
  SetProcessRoutine(&ug_vst_out::CopyToHost);
  host_.assign(static_cast<std::size_t>(std::max(GetPlugCount() - 1, 0)), nullptr);
  to_host_.Reserve(GetAudioMaster()->GetMidiRoom());
  to_host_.Clear();
}

void ug_vst_out::Close() {
  if (link_ != nullptr) link_->SetOutputModule(nullptr);
  link_ = nullptr;
  ug_base::Close();
}

void ug_vst_out::RunBlock(int sample_count) {
  TakeMidi(GetSampleClock() + static_cast<sample_clock>(sample_count));
  ug_base::RunBlock(sample_count);
}

VstEventsBuffer& ug_vst_out::EndHostMidi(sample_clock end) {
  TakeMidi(end);
  return to_host_;
}

// Each slice empties the ring of what is due, so that its writers find room for the next slice.
void ug_vst_out::TakeMidi(sample_clock end) {
  const sample_clock block_start = GetAudioMaster()->GetHostBlockStart();
  // Reading stops at the first event that is not due or finds no room; it stays in the ring with
  // those behind it.
  while (!midi_in_.IsEmpty() && midi_in_.Peek().time < end && to_host_.GetCount() < to_host_.GetCapacity()) {
    const midi_event entry = midi_in_.Read();
    // With a block start of 1000, an event at 1037 gets frame 37; one held over from 990 gives -10
    // and goes out at frame 0.
    const auto offset = static_cast<std::int64_t>(entry.time - block_start);
    to_host_.Add(ToHostMidiEvent(entry.message, offset < 0 ? 0 : static_cast<int>(offset)));
  }
}

void ug_vst_out::SetHostBuffers(float* const* buffers, int count) { TakeHostBuffers(host_, buffers, count); }

void ug_vst_out::CopyToHost(int offset, int count) {
  const bool replacing = link_ == nullptr || link_->IsReplacing();
  for (std::size_t i = 0; i < host_.size(); ++i) {
    float* host = host_[i];
    if (host == nullptr) continue;
    // Moved on before the plug is looked at, so that a plug without samples still keeps its place
    // in the host's buffer.
    host_[i] += count;
    const UPlug* plug = GetPlug(static_cast<int>(i) + 1);
    const float* source = plug != nullptr ? plug->GetSamplePtr() : nullptr;
    if (source == nullptr) {
      // Silence has to overwrite what the buffer held; when adding, there is nothing to do.
      if (replacing) std::fill_n(host, count, 0.0f);
      continue;
    }
    source += offset;
    if (replacing) {
      std::copy_n(source, count, host);
    } else {
      for (int j = 0; j < count; ++j) host[j] += source[j];
    }
  }
}
