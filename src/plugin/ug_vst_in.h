// "VST Input": brings the host's audio inputs and MIDI into the patch. Plug 0 is "MIDI Out",
// which passes on the host's MIDI of each block: each slice passes the events due in it, read
// from the host's lists in place, into the ring that every reader drains in the same slice; plugs
// 1 on are the connected copies of the auto-duplicating "Audio", one per host input, streaming
// from the start.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "engine/midi_buffers.h"
#include "engine/ug_base.h"
#include "plugin/host_midi.h"

class HostIoLink;

class ug_vst_in : public ug_base {
 public:
  ug_vst_in() = default;
  ~ug_vst_in() override;

  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_vst_in>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void Open() override;
  void Close() override;
  void RunBlock(int sample_count) override;

  // Audio thread, before each block: the host's input buffers, one per audio plug. Pointers
  // beyond count are taken as absent, and an absent buffer reads as silence.
  void SetHostBuffers(float* const* buffers, int count);
  int GetHostBufferCount() const { return static_cast<int>(host_.size()); }
  // Audio thread, around each block: the host's MIDI lists of the block, read in place until the
  // block ends; their events timed after it wait for the next blocks.
  void BeginHostMidi(std::span<const VstEvents* const> lists);
  void EndHostMidi() { host_midi_.EndBlock(); }
  const HostMidiQueue& GetHostMidi() const { return host_midi_; }
  midi_output& GetMidiOutput() { return midi_out_; }

 private:
  void CopyFromHost(int offset, int count);
  void PassHostMidi(sample_clock end);

  midi_output midi_out_;
  HostMidiQueue host_midi_;
  std::vector<float*> host_;  // advanced by every slice of a host block
  HostIoLink* link_ = nullptr;
};
