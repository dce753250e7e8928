// A module on the engine test bench with its inputs fed constant values, each held (a constant
// feed: static) or streamed (the same value every sample), the rest fixed, and probes on the
// outputs named.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "oscillator_patch.h"
#include "support/engine_bench.h"

namespace signal_test {

struct FedInput {
  std::string plug;
  float value;  // sample units
  bool streams;
};

template <class Module>
struct FedModule {
  FedModule(const std::vector<FedInput>& inputs, const std::map<std::string, std::string>& fixed,
            const std::vector<std::string>& outputs)
      : module(bench.Add<Module>()) {
    for (const FedInput& input : inputs) {
      if (input.streams) {
        const float value = input.value;
        feeds.push_back(&bench.FeedSignal(module, std::string_view(input.plug), [value](sample_clock) { return value; }));
      } else {
        feeds.push_back(&bench.FeedConstant(module, std::string_view(input.plug), input.value));
      }
    }
    FixInputs(bench, module, fixed);
    for (const std::string& output : outputs) outs.push_back(&bench.Capture(module, std::string_view(output)));
  }
  // Runs and answers the last sample of the output.
  float RunAndRead(std::int64_t samples, std::size_t output = 0) {
    bench.Run(samples);
    return outs[output]->GetSamples().back();
  }

  engine_test::EngineBench bench;
  Module& module;
  std::vector<ug_base*> feeds;
  std::vector<engine_test::AudioProbe*> outs;
};

}  // namespace signal_test
