// Loading, opening and closing, alone and side by side, and the program names.
#include <string>

#include "ovhost/checks.h"

namespace ovhost {

namespace {

// All the rounds run within one check and so in one process, where anything left behind by a round
// is still there for the next.
constexpr int kOpenCloseRounds = 20;

// The first check in the list, whose failure makes runChecks stop. It tests the record's plain
// fields before later checks rely on them.
void loadAndOpen(const CheckContext& context) {
  Host host;
  host.open(context.plugin);
  const AEffect& effect = host.record();
  if (effect.dispatcher == nullptr) {
    throw CheckFailure("the effect has no dispatcher");
  }
  // Beyond kMaxChannels the driver would clamp the count and supply fewer buffers than the plug-in
  // expects.
  if (effect.numInputs < 0 || effect.numOutputs < 0 || effect.numInputs > kMaxChannels ||
      effect.numOutputs > kMaxChannels) {
    throw CheckFailure("implausible channel counts " + std::to_string(effect.numInputs) + " / " +
                       std::to_string(effect.numOutputs));
  }
  if (effect.numParams < 0 || effect.numPrograms < 0) {
    throw CheckFailure("negative parameter or program count");
  }
  // Either entry is enough; only a record with neither fails.
  if (effect.processReplacing == nullptr && effect.process == nullptr) {
    throw CheckFailure("the effect has no processing entry");
  }
}

void openAndCloseRepeatedly(const CheckContext& context) {
  for (int round = 0; round < kOpenCloseRounds; ++round) {
    Host host;
    host.open(context.plugin);
    host.unload();
  }
}

void twoInstances(const CheckContext& context) {
  Host first;
  Host second;
  first.open(context.plugin);
  second.open(context.plugin);
  // With a common record, the two hosts would be changing the same parameters and state.
  if (first.effect() == second.effect()) {
    throw CheckFailure("both instances share one effect record");
  }
  // Hides the kBlock of checks.h within this function, so both instances are configured for 256
  // frames instead of 512.
  constexpr VstInt32 kBlock = 256;
  // Both are running before either processes a block, so their active periods overlap.
  for (Host* host : {&first, &second}) {
    host->configure(44100.0, kBlock);
    host->resume();
  }
  BlockDriver firstDriver(first, kBlock);
  BlockDriver secondDriver(second, kBlock);
  // Alternates block by block, to let state shared between the instances do its damage. The
  // outputs are not compared with each other, so such damage shows only as a crash, an exception
  // or an unclean sample.
  for (int block = 0; block < 20; ++block) {
    firstDriver.run(kBlock);
    secondDriver.run(kBlock);
  }
  first.suspend();
  second.suspend();
}

void programNamesFit(const CheckContext& context) {
  Host host;
  host.open(context.plugin);
  const std::size_t usable = kVstMaxProgNameLen + 1;
  for (VstInt32 program = 0; program < programCount(host); ++program) {
    const std::string which = "program " + std::to_string(program);
    GuardedBuffer indexed(usable);
    // Asks by index before the program is selected, so from the second round on the previous
    // program is normally still the current one.
    host.dispatch(effGetProgramNameIndexed, program, -1, indexed.data());
    if (indexed.overrun()) {
      throw CheckFailure(which + ": effGetProgramNameIndexed wrote past " + std::to_string(usable) +
                         " bytes");
    }
    // effGetProgramName has no index and answers for the current program, so the selection has to
    // come first.
    host.dispatch(effSetProgram, 0, program);
    GuardedBuffer current(usable);
    host.dispatch(effGetProgramName, 0, 0, current.data());
    if (current.overrun()) {
      throw CheckFailure(which + ": effGetProgramName wrote past " + std::to_string(usable) +
                         " bytes");
    }
    // Because the buffer starts zeroed, this catches a name that fills all usable bytes without
    // leaving room for its terminator. An empty name passes.
    if (!current.terminated()) {
      throw CheckFailure(which + ": effGetProgramName left its name unterminated");
    }
  }
}

}  // namespace

// loadAndOpen must remain the first entry, since it is the one that decides whether the other
// checks run. The names take their numbers from the constants, so they follow a change of either.
std::vector<Check> lifecycleChecks() {
  return {
      {"load and open", loadAndOpen},
      {"open and close " + std::to_string(kOpenCloseRounds) + " times", openAndCloseRepeatedly},
      {"two instances at once", twoInstances},
      {"program names fit " + std::to_string(kVstMaxProgNameLen) + " characters", programNamesFit},
  };
}

}  // namespace ovhost
