// Hostile timed MIDI into a sequencer of each sync (its document fake and fixed) and into a
// "Patch Select", and hostile floats into every input of "Trigger to MIDI". A crash, a hang, a
// note outside 0..127 on an output, or a message of no status is a finding.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "modules/midi/drum_seq.h"
#include "modules/midi/ug_cv_midi.h"
#include "modules/midi/ug_patch_sel.h"
#include "modules/midi/ug_step_sequencer.h"
#include "support/engine_bench.h"

namespace {

constexpr int kSamples = 4096;

void CheckNotes(const engine_test::MidiProbe& probe) {
  for (const midi_event& e : probe.GetEvents()) {
    if ((e.message & 0x80) == 0 || ((e.message >> 8) & 0xFF) > 127 || ((e.message >> 16) & 0xFF) > 127) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  engine_test::EngineBench bench({.sample_rate = 8000.0f, .host_block_size = 64});
  CDrumSeq drums;
  drums.SetTempo(static_cast<float>(data[0]) * 2.0f);
  auto& internal = bench.Add<ug_step_sequencer>();
  auto& external = bench.Add<ug_step_sequencer>();
  internal.SetSource(&drums);
  external.SetSource(&drums);
  bench.SetFixed(external, "Sync", "1");
  bench.SetFixed(internal, "Channel", "-1");
  auto& patch = bench.Add<ug_patch_sel>();
  patch.SetProgramChangeTarget(&bench.GetRoot());
  auto& trigger = bench.Add<ug_cv_midi>();
  bench.SetFixed(trigger, "Freq Scale", (data[1] & 1) != 0 ? "1" : "0");

  engine_test::MidiFeed* feeds[] = {&bench.FeedMidi(internal, "MIDI In"), &bench.FeedMidi(external, "MIDI In"),
                                    &bench.FeedMidi(patch, "MIDI In")};
  engine_test::MidiProbe* probes[] = {&bench.CaptureMidi(internal, "MIDI Out"),
                                      &bench.CaptureMidi(external, "MIDI Out"),
                                      &bench.CaptureMidi(patch, "MIDI Out"), &bench.CaptureMidi(trigger, "MIDI Data")};

  // The rest: 4-byte MIDI entries (time, status, d1, d2) then the floats of the trigger's inputs.
  std::size_t at = 2;
  const std::size_t midi_bytes = (size - 2) / 2 / 4 * 4;
  for (; at + 4 <= 2 + midi_bytes; at += 4) {
    const int message = data[at + 1] | data[at + 2] << 8 | data[at + 3] << 16;
    feeds[data[at] % 3]->Send(static_cast<sample_clock>(data[at]) * 16, message);
  }
  std::vector<float> inputs[3];
  for (int i = 0; at + 4 <= size; at += 4, ++i) {
    float value;
    std::memcpy(&value, data + at, sizeof value);
    inputs[i % 3].insert(inputs[i % 3].end(), 64, value);
  }
  bench.FeedBuffer(trigger, "Gate", inputs[0]);
  bench.FeedBuffer(trigger, "Pitch", inputs[1]);
  bench.FeedBuffer(trigger, "Velocity", inputs[2]);
  bench.Run(kSamples);
  for (const engine_test::MidiProbe* probe : probes) CheckNotes(*probe);
  return 0;
}
