// "MIDI In": sends what its inbound queue holds. Nothing in this system fills that queue (the
// plug-in's MIDI arrives through "VST Input"), so it sends nothing.
#include <memory>
#include <vector>

#include "engine/midi_buffers.h"
#include "engine/ug_base.h"
#include "registry/module_class_binding.h"

class ug_midi_in : public ug_base {
 public:
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_midi_in>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override {
    declarations.emplace_back(&out_, "MIDI Data", DR_OUT, PT_MIDI, "", "", 0, "");
  }
  void Open() override {
    inbound_reader_ = midi_input(&inbound_);
    ug_base::Open();
  }
  void RunBlock(int count) override {
    constexpr int kActiveSensing = 254;
    const sample_clock end = GetSampleClock() + static_cast<sample_clock>(count);
    bool written = false;
    while (!inbound_reader_.IsEmpty() && inbound_reader_.Peek().time < end) {
      midi_event event = inbound_reader_.Read();
      if (event.message == kActiveSensing) continue;
      if (event.time < GetSampleClock()) event.time = GetSampleClock();
      out_.Write(event);
      written = true;
    }
    if (written) ResumePlugDestinations(0);
    ug_base::RunBlock(count);
  }

 private:
  midi_output out_;
  midi_output inbound_;
  midi_input inbound_reader_;
};

OV_ENGINE_CLASS(ug_midi_in);
