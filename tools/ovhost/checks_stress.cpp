// Parameter changes from a second thread while processing, and a block crowded with MIDI.
#include <cmath>
#include <thread>

#include "ovhost/checks.h"

namespace ovhost {

namespace {

constexpr double kFullStressSeconds = 1.0;
constexpr double kQuickStressSeconds = 0.2;
constexpr int kMidiEvents = 1000;
constexpr VstInt32 kMidiBlock = 1024;

void parametersFromAnotherThread(const CheckContext& context) {
  Host host;
  host.open(context.plugin);
  const VstInt32 count = parameterCount(host);
  // Without this the thread below would take a remainder by zero.
  if (count == 0) {
    throw CheckSkipped("the plug-in has no parameters");
  }
  host.configure(44100.0, kBlock);
  host.resume();
  // Stopped and joined when it goes out of scope, also when a check fails.
  std::jthread changer([&host, count](std::stop_token stop) {
    uint32_t state = 0x9E3779B9u;
    while (!stop.stop_requested()) {
      state = state * 1664525u + 1013904223u;
      // The shift leaves 24 bits, 0 to 16777215, which a float holds exactly; divided by 2 to the
      // 24th they give a value from 0 to just below 1.
      host.setParameter(static_cast<VstInt32>((state >> 8) % static_cast<uint32_t>(count)),
                        static_cast<float>(state >> 8) / 16777216.0f);
    }
  });
  BlockDriver driver(host, kBlock);
  driver.runFor(std::llround(44100.0 * (context.quick ? kQuickStressSeconds : kFullStressSeconds)));
  // The changer has to end before suspend, so that no setParameter call overlaps it.
  changer.request_stop();
  changer.join();
  host.suspend();
}

void crowdedMidiBlock(const CheckContext& context) {
  Host host;
  host.open(context.plugin);
  host.configure(44100.0, kMidiBlock);
  host.resume();
  MidiEventList midi;
  for (int i = 0; i < kMidiEvents; ++i) {
    // Events come in pairs, note on then note off for the same key and channel: events 0 and 1 use
    // key 36 on channel 0, events 2 and 3 key 37 on channel 1.
    const int pair = i / 2;
    const auto channel = static_cast<unsigned char>(pair % 16);
    const auto key = static_cast<unsigned char>(36 + pair % 60);
    const bool on = i % 2 == 0;
    // Offsets rise from 0 to 1022 (999 * 1024 / 1000), so they are in order and inside the block.
    midi.add(i * kMidiBlock / kMidiEvents, static_cast<unsigned char>((on ? 0x90 : 0x80) | channel),
             key, on ? 100 : 0);
  }
  host.sendEvents(midi.events());
  BlockDriver driver(host, kMidiBlock);
  // The events were sent once, so the first block carries them all and the other nine have none.
  for (int block = 0; block < 10; ++block) {
    driver.run(kMidiBlock);
  }
  host.suspend();
}

}  // namespace

std::vector<Check> stressChecks() {
  return {
      {"parameter changes from a second thread while processing", parametersFromAnotherThread},
      {std::to_string(kMidiEvents) + " MIDI events in one block", crowdedMidiBlock},
  };
}

}  // namespace ovhost
