// Cost of one host block of MIDI through "VST Input" to two readers that queue it as events, by
// the order of the host's list: in frame order, reversed, the two halves of the block interleaved
// (both halves in order), and two runs in frame order one after the other. 4,000 events a block.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "plugin/ug_vst_in.h"
#include "support/engine_bench.h"
#include "support/midi_events_record.h"

namespace {

constexpr int kEvents = 4000;

enum class Order { kSorted, kReversed, kInterleaved, kTwoRuns };

std::vector<VstMidiEvent> HostList(Order order, int frames) {
  std::vector<VstMidiEvent> events;
  for (int i = 0; i < kEvents; ++i) {
    int frame = 0;
    switch (order) {
      case Order::kSorted: frame = static_cast<int>(static_cast<std::int64_t>(i) * frames / kEvents); break;
      case Order::kReversed: frame = static_cast<int>(static_cast<std::int64_t>(kEvents - 1 - i) * frames / kEvents); break;
      case Order::kInterleaved:
        frame = (i % 2 == 0 ? 0 : frames / 2) + static_cast<int>(static_cast<std::int64_t>(i / 2) * frames / kEvents);
        break;
      case Order::kTwoRuns:
        frame = static_cast<int>(static_cast<std::int64_t>(i % (kEvents / 2)) * frames / (kEvents / 2));
        break;
    }
    events.push_back(engine_test::Midi(frame, 0xB0, 1, i % 128));
  }
  return events;
}

// Queues what it reads as events, as the modules that read MIDI do, and counts them.
class QueueingReader : public ug_base {
 public:
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<QueueingReader>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override {
    declarations.emplace_back(&in_, "MIDI In", DR_IN, PT_MIDI, "", "", 0, "");
  }
  void RunBlock(int sample_count) override {
    QueueMidiInput(in_, -1, 0);
    ug_base::RunBlock(sample_count);
  }
  void HandleEvent(ug_event& event) override {
    if (event.type == UET_MIDI) ++handled;
    ug_base::HandleEvent(event);
  }

  std::int64_t handled = 0;

 private:
  midi_input in_;
};

std::vector<DocumentPlugView> InputPlugs() {
  DocumentPlugView midi;
  midi.direction = DR_OUT;
  midi.datatype = PT_MIDI;
  DocumentPlugView audio;
  audio.flags = 0x8;
  audio.direction = DR_OUT;
  audio.plug_index = 1;
  audio.unconnected_spare = true;
  return {midi, audio};
}

void BM_HostList(benchmark::State& state) {
  const auto order = static_cast<Order>(state.range(0));
  const auto frames = static_cast<int>(state.range(1));
  engine_test::EngineBench bench({.sample_rate = 48000.0f, .host_block_size = frames});
  auto& input = bench.AddFromDocument<ug_vst_in>("VST Input", InputPlugs());
  auto& first = bench.Add<QueueingReader>();
  auto& second = bench.Add<QueueingReader>();
  bench.Connect(input, 0, first, 0);
  bench.Connect(input, 0, second, 0);
  bench.Start();
  engine_test::MidiEventsRecord record(HostList(order, frames));
  const VstEvents* lists[] = {record.Record()};
  for (auto _ : state) {
    input.BeginHostMidi(lists);
    bench.ProcessHostBlock(frames);
    input.EndHostMidi();
  }
  if (first.handled + second.handled != 2 * kEvents * static_cast<std::int64_t>(state.iterations())) {
    state.SkipWithError("events were lost");
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kEvents);
}

BENCHMARK(BM_HostList)
    ->ArgNames({"order", "frames"})
    ->Args({static_cast<int>(Order::kSorted), 64})
    ->Args({static_cast<int>(Order::kReversed), 64})
    ->Args({static_cast<int>(Order::kInterleaved), 64})
    ->Args({static_cast<int>(Order::kSorted), 512})
    ->Args({static_cast<int>(Order::kTwoRuns), 512})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
