// A root container whose note source reads MIDI from a feed.
#pragma once

#include "engine/container_fixture.h"
#include "support/bench_modules.h"

namespace midi_test {

class MidiPatch : public engine_test::ContainerFixture {
 protected:
  template <class Source>
  Source& AddSource(short polyphony) {
    SetPolyphony(*root, polyphony);
    feed = &Add<engine_test::MidiFeed>();
    Source& source = Add<Source>();
    Connect(*feed, 0, source, 0);
    return source;
  }
  // Sends the message now and runs one host block.
  void Send(int status, int d1, int d2) {
    feed->Send(master.GetEngineClock(), status | d1 << 8 | d2 << 16);
    Run(kHostBlock);
  }

  engine_test::MidiFeed* feed = nullptr;
};

}  // namespace midi_test
