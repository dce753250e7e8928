// MIDI both ways through a hosted plug-in: the input sets the channel, the repairs, MIDI
// automation and parameter bindings, the messages sent to "MIDI In" and the event count the fake
// plug-in reports back; the fake sends every event it gets back to the host.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "hosting/vst_fake/fake_plugin.h"
#include "hosting/vst_rig.h"

namespace {

vst_test::FakePlugin* fake = nullptr;

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  int Byte() { return position_ < size_ ? data_[position_++] : 0; }
  int Word() { return Byte() | Byte() << 8 | Byte() << 16 | Byte() << 24; }
  bool AtEnd() const { return position_ >= size_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fake = new vst_test::FakePlugin();
  fake->Script().echoMidi = true;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  const int flags = in.Byte();
  fake->Script().eventCountSent = (flags & 0x80) != 0 ? -in.Byte() : in.Byte() % (ovfake::kMaxEvents + 1);
  std::unique_ptr<Ctl_VST_Plugin> module = vst_test::LoadedVstModule(fake->Path());
  module->GetPlug("Channel")->SetValue(std::to_string(in.Byte() % 18 - 1));
  module->GetPlug("Data Alignment Fix")->SetValue((flags & 1) != 0 ? "1" : "0");
  module->GetPlug("MIDI Automation")->SetValue((flags & 2) != 0 ? "1" : "0");
  module->GetPlug("ProcessReplacing Fix")->SetValue((flags & 4) != 0 ? "1" : "0");
  for (const auto& parameter : module->GetVstParameters()) {
    parameter->SetMidiController(in.Byte() % 130 - 1);
    parameter->SetMidiNrpn(in.Byte());
  }
  engine_test::EngineBench bench({.sample_rate = 44100.0f, .host_block_size = 1 + in.Byte()});
  ug_vst_plugin& engine = vst_test::AddEngineObject(bench, *module);
  engine_test::MidiFeed& feed = bench.FeedMidi(engine, "MIDI In");
  bench.CaptureMidi(engine, "MIDI Out");
  bench.Capture(engine, vst_test::PlugIndex(*module, "Signal Out"));
  bench.Start();
  for (int i = 0; i < 300 && !in.AtEnd(); ++i) {
    const int frame = in.Byte();
    feed.Send(static_cast<sample_clock>(frame), in.Word() & 0xFFFFFF);
  }
  bench.Run(512);
  engine.Close();
  return 0;
}
