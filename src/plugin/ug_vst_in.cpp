#include "plugin/ug_vst_in.h"

#include <algorithm>

#include "engine/connector.h"
#include "engine/ov_audio_master.h"
#include "plugin/host_buffers.h"
#include "plugin/host_io_link.h"
#include "registry/module_class_binding.h"

OV_ENGINE_CLASS(ug_vst_in);

ug_vst_in::~ug_vst_in() {
  if (HasFlag(ug_flags::kOpen)) Close();
}

void ug_vst_in::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(&midi_out_, "MIDI Out", DR_OUT, PT_MIDI, "0", "", 0, "");
  declarations.emplace_back(nullptr, "Audio", DR_OUT, PT_AUDIO, "", "", io_flags::kAutoDuplicate, "");
}

void ug_vst_in::Open() {
  SetProcessRoutine(&ug_vst_in::CopyFromHost);
  link_ = FindHostIoLink(GetAudioMaster()->GetApplication());
  if (link_ != nullptr) link_->SetInputModule(this);
  ug_base::Open();
  const int room = GetAudioMaster()->GetMidiRoom();
  host_midi_.Reserve(room);
  // One slice may carry a whole block's events, and each reader may queue them all as events. A
  // voice copy reads only while its voice plays and handles what it queued before the next
  // module runs, as its original does, so the originals' room serves the copies too: the
  // room does not grow with the voices.
  std::size_t readers = 0;
  if (const UPlug* out = GetPlug(0)) {
    for (const connector* to : out->GetConnectors()) {
      if (&to->GetSource() == out && !to->GetDestination().GetOwner().HasFlag(ug_flags::kClone)) ++readers;
    }
  }
  GetAudioMaster()->ReserveMoreEvents(static_cast<std::size_t>(room) * readers);
  host_.assign(static_cast<std::size_t>(std::max(GetPlugCount() - 1, 0)), nullptr);
  for (int i = 1; i < GetPlugCount(); ++i) SetPlugState(i, GetSampleClock(), ST_RUN);
}

void ug_vst_in::Close() {
  if (link_ != nullptr) link_->SetInputModule(nullptr);
  link_ = nullptr;
  ug_base::Close();
}

void ug_vst_in::SetHostBuffers(float* const* buffers, int count) { TakeHostBuffers(host_, buffers, count); }

void ug_vst_in::RunBlock(int sample_count) {
  PassHostMidi(GetSampleClock() + static_cast<sample_clock>(sample_count));
  ug_base::RunBlock(sample_count);
}

void ug_vst_in::BeginHostMidi(std::span<const VstEvents* const> lists) {
  host_midi_.BeginBlock(lists, GetSampleClock());
}

// As far as the ring has room for every reader; what finds none follows in the next slice.
void ug_vst_in::PassHostMidi(sample_clock end) {
  bool passed = false;
  midi_event event;
  while (!midi_out_.IsFull() && host_midi_.TakeDue(end, event)) {
    midi_out_.Write(event);
    passed = true;
  }
  if (passed) ResumePlugDestinations(0);
}

void ug_vst_in::CopyFromHost(int offset, int count) {
  for (std::size_t i = 0; i < host_.size(); ++i) {
    const UPlug* plug = GetPlug(static_cast<int>(i) + 1);
    float* block = plug != nullptr ? plug->GetSamplePtr() : nullptr;
    if (block == nullptr) continue;
    block += offset;
    if (host_[i] == nullptr) {
      std::fill_n(block, count, 0.0f);
      continue;
    }
    std::copy_n(host_[i], count, block);
    host_[i] += count;
  }
}
