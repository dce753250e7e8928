// Processing at every common rate and block size, with outputs free of NaN, Inf and subnormals.
#include <cmath>
#include <string>

#include "ovhost/arguments.h"
#include "ovhost/checks.h"

namespace ovhost {

namespace {

constexpr double kFullRates[] = {44100.0, 48000.0, 96000.0};
constexpr VstInt32 kBlockSizes[] = {1, 32, 64, 100, 441, 512, 1024, 4096};
constexpr double kFullSeconds = 0.5;
constexpr double kQuickSeconds = 0.1;

// Opens a Host of its own for each check, so no plug-in state passes from one rate and block size
// to the next.
void processAt(const CheckContext& context, double rate, VstInt32 block) {
  Host host;
  host.open(context.plugin);
  host.configure(rate, block);
  host.resume();
  BlockDriver driver(host, block);
  // The length is in sample frames: a quick run at 44100 Hz asks for 4410, a full run at 96000 Hz
  // for 48000.
  driver.runFor(std::llround(rate * (context.quick ? kQuickSeconds : kFullSeconds)));
  host.suspend();
}

}  // namespace

std::vector<Check> processingChecks(bool quick) {
  std::vector<Check> checks;
  for (double rate : kFullRates) {
    // A quick run keeps the first rate only.
    if (quick && rate != kFullRates[0]) {
      continue;
    }
    for (VstInt32 block : kBlockSizes) {
      // The lambda copies rate and block, since it runs after these loops have ended.
      checks.push_back(
          {"process at " + formatNumber(rate, 0) + " Hz in blocks of " + std::to_string(block),
           [rate, block](const CheckContext& context) { processAt(context, rate, block); }});
    }
  }
  return checks;
}

}  // namespace ovhost
