// "VST Input": brings the host's audio inputs and MIDI into the patch. Plug 0 is "MIDI Out",
// into which the effect writes the host's MIDI before each block; plugs 1 on are the connected
// copies of the auto-duplicating "Audio", one per host input, streaming from the start.
#pragma once

#include <memory>
#include <vector>

#include "engine/midi_buffers.h"
#include "engine/ug_base.h"

class HostIoLink;

class ug_vst_in : public ug_base {
 public:
  ug_vst_in() = default;
  ~ug_vst_in() override;

  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_vst_in>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void Open() override;
  void Close() override;

  // Audio thread, before each block: the host's input buffers, one per audio plug. Pointers
  // beyond count are taken as absent, and an absent buffer reads as silence.
  void SetHostBuffers(float* const* buffers, int count);
  int GetHostBufferCount() const { return static_cast<int>(host_.size()); }
  // The ring the effect writes the host's MIDI into.
  midi_output& GetMidiOutput() { return midi_out_; }

 private:
  void CopyFromHost(int offset, int count);

  midi_output midi_out_;
  std::vector<float*> host_;  // advanced by every slice of a host block
  HostIoLink* link_ = nullptr;
};
