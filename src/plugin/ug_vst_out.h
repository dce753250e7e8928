// "VST Output": takes the patch's audio and MIDI out to the host. Plug 0 is "MIDI In": at every
// slice the events that reached it move to the host's list of the block, each at its frame;
// plugs 1 on are the connected copies of the auto-duplicating "Audio", one per host output,
// copied to the host's buffers in processReplacing and added to them in process.
#pragma once

#include <memory>
#include <vector>

#include "engine/midi_buffers.h"
#include "engine/ug_base.h"
#include "platform/vst/vst_events_buffer.h"

class HostIoLink;

class ug_vst_out : public ug_base {
 public:
  ug_vst_out();
  ~ug_vst_out() override;

  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_vst_out>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void Open() override;
  void Close() override;
  void RunBlock(int sample_count) override;

  // Audio thread, before each block: the host's output buffers, one per audio plug. Pointers
  // beyond count are taken as absent, and nothing is written to an absent buffer.
  void SetHostBuffers(float* const* buffers, int count);
  int GetHostBufferCount() const { return static_cast<int>(host_.size()); }
  // Audio thread, around each block: the host's list starts empty; after the block the events
  // timed before end join it, and the list goes to the host. An event timed after the block, or
  // one that finds the list full (its room is made at Open), waits for the next block.
  void BeginHostMidi() { to_host_.Clear(); }
  VstEventsBuffer& EndHostMidi(sample_clock end);
  midi_input& GetMidiInput() { return midi_in_; }

 private:
  void CopyToHost(int offset, int count);
  void TakeMidi(sample_clock end);

  midi_input midi_in_;
  VstEventsBuffer to_host_;
  std::vector<float*> host_;  // advanced by every slice of a host block
  HostIoLink* link_ = nullptr;
};
