// A feed of the engine test bench whose stream states follow a script, so that a test can stop
// an input, hold it, or stream it again at an exact sample (also in the middle of a block).
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "support/bench_modules.h"

namespace engine_test {

// Streams a signal of the engine time and never sleeps, but announces the stream states of its
// script at their times (ST_RUN from the start unless the script says otherwise at 0): a
// constant announced ST_STATIC can stream again later.
class ScriptedFeed : public ug_base {
 public:
  using Signal = StreamFeed::Signal;
  struct Change {
    sample_clock time;
    state_type state;
  };

  ScriptedFeed(Signal signal = {}, std::vector<Change> script = {});
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ScriptedFeed>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void Open() override;

 private:
  void Stream(int offset, int count);
  void Announce();

  Signal signal_;
  std::vector<Change> script_;
  std::size_t next_ = 0;
  float* out_ = nullptr;
};

}  // namespace engine_test
