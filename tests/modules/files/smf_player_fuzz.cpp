// Bytes as an embedded MIDI file of the project: "MIDI Player" opens it on the test bench and runs
// a bounded time, with Loop Mode off and on, its output read by a probe.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "modules/files/ug_midi_player.h"
#include "support/engine_bench.h"
#include "support/file_application.h"
#include "support/real_container_setup.h"

namespace {

void Play(const std::uint8_t* data, std::size_t size, bool loop) {
  auto application = std::make_unique<engine_test::FileApplication>();
  application->folder = "/nonexistent";
  application->embedded["fuzz.mid"].assign(data, data + size);
  engine_test::EngineBench bench({44100.0f, 128}, std::move(application));
  auto& player = bench.AddWithDocument<ug_midi_player>("Player");
  bench.CaptureMidi(player, ug_midi_player::kMidiOut);
  engine_test::FixValues(player, {{"File Name", "fuzz"}, {"Loop Mode", loop ? "1" : "0"}});
  bench.Run(44100 * 2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Play(data, size, false);
  Play(data, size, true);
  return 0;
}
