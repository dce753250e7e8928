// "MIDI Out": drains its input every block; the plug-in's MIDI leaves through "VST Output".
#include <memory>
#include <vector>

#include "engine/midi_buffers.h"
#include "engine/ug_base.h"
#include "registry/module_class_binding.h"

class ug_midi_out : public ug_base {
 public:
  ug_midi_out() { SetProcessRoutine(&ug_midi_out::EmptyRoutine); }
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_midi_out>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override {
    declarations.emplace_back(&in_, "MIDI In", DR_IN, PT_MIDI, "0", "", 0, "");
  }
  void RunBlock(int count) override {
    while (!in_.IsEmpty()) in_.Read();
    ug_base::RunBlock(count);
  }

 private:
  midi_input in_;
};

OV_ENGINE_CLASS(ug_midi_out);
