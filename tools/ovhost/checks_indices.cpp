// Parameter and program calls with indices out of range and with bad values.
#include <limits>
#include <string>

#include "ovhost/checks.h"

namespace ovhost {

namespace {

constexpr int kBlocksAfter = 20;
constexpr std::size_t kTextBuffer = 256;

// Valid indices run from 0 to count - 1, so count is the first one past the end. The addition is
// done in VstIntPtr so that a count at the 32-bit maximum does not overflow where that type is
// wider.
std::vector<VstIntPtr> badIndices(VstInt32 count) {
  return {-1,
          count,
          VstIntPtr{count} + 1,
          1 << 20,
          std::numeric_limits<VstInt32>::min(),
          std::numeric_limits<VstInt32>::max()};
}

// Run after the odd calls to show that the plug-in still processes: driver.run throws on a bad
// sample, and a crash ends the check's process. The host must be configured before it is resumed.
void processAfterwards(Host& host) {
  host.configure(44100.0, kBlock);
  host.resume();
  BlockDriver driver(host, kBlock);
  for (int block = 0; block < kBlocksAfter; ++block) {
    driver.run(kBlock);
  }
  host.suspend();
}

void parameterCalls(const CheckContext& context) {
  Host host;
  host.open(context.plugin);
  const VstInt32 count = parameterCount(host);
  // Uses the reported count, not the bounded one, so that the probes sit right at the plug-in's
  // own limit.
  for (VstIntPtr wide : badIndices(host.record().numParams)) {
    const auto index = static_cast<VstInt32>(wide);
    // The answers to these calls are not examined. A bad index fails the check through a crash, a
    // thrown exception, a text overrun or the processing at the end.
    host.getParameter(index);
    host.setParameter(index, 0.5f);
    host.dispatch(effCanBeAutomated, index);
    // Made anew for each index because the call gets a writable pointer and the plug-in may alter
    // the text.
    std::string value = "0.5";
    host.dispatch(effString2Parameter, index, 0, value.data());
    for (VstInt32 opcode : {effGetParamName, effGetParamLabel, effGetParamDisplay}) {
      // A fresh buffer per call, so an overrun is tied to the parameter that caused it.
      GuardedBuffer text(kTextBuffer);
      host.dispatch(opcode, index, 0, text.data());
      if (text.overrun()) {
        throw CheckFailure("a text of parameter " + std::to_string(index) + " ran past " +
                           std::to_string(kTextBuffer) + " bytes");
      }
    }
  }
  for (VstInt32 index = 0; index < count; ++index) {
    // Both values lie outside the 0 to 1 range of VST parameters, one on each side.
    for (float value : {-1.0f, 2.0f}) {
      host.setParameter(index, value);
      host.getParameter(index);
    }
  }
  processAfterwards(host);
}

void programCalls(const CheckContext& context) {
  Host host;
  host.open(context.plugin);
  const VstInt32 count = host.record().numPrograms;
  std::vector<VstIntPtr> indices = badIndices(count);
  // This index does not fit in 32 bits: cut down to VstInt32 it becomes 0, which is what the two
  // casts below pass on. effSetProgram gets it whole.
  indices.push_back(VstIntPtr{1} << 40);
  for (VstIntPtr index : indices) {
    host.dispatch(effSetProgram, 0, index);
    const VstIntPtr now = host.dispatch(effGetProgram);
    // Ignoring the bad index and clamping it both pass; what counts is that the current program
    // stays in range. With 8 programs, any answer from 0 to 7 will do. With no programs there is
    // nothing to compare.
    if (count > 0 && (now < 0 || now >= count)) {
      throw CheckFailure("effSetProgram " + std::to_string(index) + " left program " +
                         std::to_string(now) + " of " + std::to_string(count));
    }
    // The extra byte is for the terminator.
    GuardedBuffer name(kVstMaxProgNameLen + 1);
    host.dispatch(effGetProgramNameIndexed, static_cast<VstInt32>(index), -1, name.data());
    if (name.overrun()) {
      throw CheckFailure("effGetProgramNameIndexed " + std::to_string(index) +
                         " wrote past the name buffer");
    }
    host.dispatch(effCopyProgram, static_cast<VstInt32>(index));
  }
  // Far longer than a program name may be, so the plug-in has to shorten it either when storing it
  // or when handing it back below.
  std::string longName(200, 'N');
  host.dispatch(effSetProgramName, 0, 0, longName.data());
  GuardedBuffer name(kVstMaxProgNameLen + 1);
  host.dispatch(effGetProgramName, 0, 0, name.data());
  if (name.overrun()) {
    throw CheckFailure("after a 200-character name, effGetProgramName wrote past the name buffer");
  }
  processAfterwards(host);
}

}  // namespace

std::vector<Check> indexChecks() {
  return {
      {"parameter calls with bad indices and values", parameterCalls},
      {"program calls with bad indices and names", programCalls},
  };
}

}  // namespace ovhost
