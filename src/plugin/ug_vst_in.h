// "VST Input": brings the host's audio inputs and MIDI into the patch. Plug 0 is "MIDI Out",
// which passes on the host's MIDI that the effect hands over before each block; plugs 1 on are
// the connected copies of the auto-duplicating "Audio", one per host input, streaming from the
// start.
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

  // Room for the longest list a host sends in one block: a reset of every key on every channel
  // is 2,048 note-offs.
  static constexpr int kHostMidiCapacity = 4096;

  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_vst_in>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void Open() override;
  void Close() override;
  void RunBlock(int sample_count) override;

  // Audio thread, before each block: the host's input buffers, one per audio plug. Pointers
  // beyond count are taken as absent, and an absent buffer reads as silence.
  void SetHostBuffers(float* const* buffers, int count);
  int GetHostBufferCount() const { return static_cast<int>(host_.size()); }
  // Audio thread, before each block: where the effect writes the host's MIDI. Each slice passes
  // the events due in it on to "MIDI Out", in order, as far as that ring has room (its readers
  // free it slice by slice); the rest wait for the next slice, or block, so none is lost.
  midi_output& GetHostMidi() { return host_midi_; }

 private:
  void CopyFromHost(int offset, int count);
  void PassHostMidi(sample_clock end);

  midi_output midi_out_;
  midi_output host_midi_{0};  // sized at Open
  midi_input host_reader_{&host_midi_};
  std::vector<float*> host_;  // advanced by every slice of a host block
  HostIoLink* link_ = nullptr;
};
