// Chunks: a round trip restores the parameters, and damaged chunks do no harm.
#include <cmath>
#include <string>

#include "ovhost/arguments.h"
#include "ovhost/checks.h"

namespace ovhost {

namespace {

constexpr float kTolerance = 1e-4f;
constexpr int kBlocksAfterBadData = 20;

// Copies the bytes out because the memory belongs to the plug-in, which may reuse it at the next
// chunk call. An empty result stands for both a size of zero or less and a null pointer.
std::vector<unsigned char> copyChunk(Host& host, bool isPreset) {
  void* data = nullptr;
  const VstIntPtr size = host.dispatch(effGetChunk, isPreset ? 1 : 0, 0, &data);
  if (size <= 0 || data == nullptr) {
    return {};
  }
  const auto* bytes = static_cast<const unsigned char*>(data);
  return {bytes, bytes + size};
}

std::vector<float> parameterValues(Host& host) {
  std::vector<float> values;
  for (VstInt32 i = 0; i < parameterCount(host); ++i) {
    values.push_back(host.getParameter(i));
  }
  return values;
}

void roundTrip(Host& host, bool isPreset) {
  const char* kind = isPreset ? "program chunk" : "bank chunk";
  std::vector<unsigned char> chunk = copyChunk(host, isPreset);
  if (chunk.empty()) {
    throw CheckFailure(std::string("effGetChunk gave no ") + kind);
  }
  const std::vector<float> before = parameterValues(host);
  for (VstInt32 i = 0; i < static_cast<VstInt32>(before.size()); ++i) {
    // Moves every parameter by 0.4 while staying inside 0 to 1: 0.3 becomes 0.7 and 0.9 becomes
    // 0.5. That is far beyond kTolerance, so a chunk that restores nothing cannot pass for a good
    // one.
    host.setParameter(i, before[i] < 0.5f ? before[i] + 0.4f : before[i] - 0.4f);
  }
  host.dispatch(effSetChunk, isPreset ? 1 : 0, static_cast<VstIntPtr>(chunk.size()), chunk.data());
  const std::vector<float> after = parameterValues(host);
  for (std::size_t i = 0; i < before.size(); ++i) {
    // Written as a negated "within tolerance" so that a NaN, for which every comparison is false,
    // fails too.
    if (!(std::fabs(after[i] - before[i]) <= kTolerance)) {
      throw CheckFailure(std::string(kind) + ": parameter " + std::to_string(i) + " is " +
                         formatNumber(after[i], 4) + " after the round trip, was " +
                         formatNumber(before[i], 4));
    }
  }
}

void chunkRoundTrip(const CheckContext& context) {
  Host host;
  host.open(context.plugin);
  if ((host.record().flags & effFlagsProgramChunks) == 0) {
    throw CheckSkipped("the plug-in keeps no chunks");
  }
  host.configure(44100.0, kBlock);
  roundTrip(host, false);
  roundTrip(host, true);
}

// The same seed gives the same bytes, so a failure can be repeated. Each byte is the top one of
// the 32-bit state, as the low bits of such a generator repeat after short periods.
std::vector<unsigned char> noise(std::size_t size, uint32_t seed) {
  std::vector<unsigned char> bytes(size);
  for (auto& byte : bytes) {
    seed = seed * 1664525u + 1013904223u;
    byte = static_cast<unsigned char>(seed >> 24);
  }
  return bytes;
}

// Runs whether or not the plug-in declares chunks, and ignores what effSetChunk returns: refusing
// the data is as good as taking it.
void badChunks(const CheckContext& context) {
  Host host;
  host.open(context.plugin);
  host.configure(44100.0, kBlock);
  for (int isPreset = 0; isPreset <= 1; ++isPreset) {
    std::vector<std::vector<unsigned char>> damaged;
    for (std::size_t size : {1u, 8u, 64u, 4096u, 65536u}) {
      // Size and kind both enter the seed: 8 bytes give 248 for the bank and 249 for the program.
      damaged.push_back(noise(size, static_cast<uint32_t>(size * 31u + isPreset)));
    }
    const std::vector<unsigned char> good = copyChunk(host, isPreset != 0);
    if (!good.empty()) {
      damaged.emplace_back(good.begin(),
                           good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
      damaged.emplace_back(good.begin(), good.begin() + 1);
      std::vector<unsigned char> flipped = good;
      // Inverts bytes 0, 7, 14 and so on, which keeps the size right while the content is wrong.
      for (std::size_t i = 0; i < flipped.size(); i += 7) {
        flipped[i] ^= 0xFF;
      }
      damaged.push_back(flipped);
    }
    for (auto& bytes : damaged) {
      host.dispatch(effSetChunk, isPreset, static_cast<VstIntPtr>(bytes.size()), bytes.data());
    }
    unsigned char empty = 0;
    host.dispatch(effSetChunk, isPreset, 0, &empty);
    // The copy is dropped; the call makes the plug-in write out whatever state the bad data left.
    copyChunk(host, isPreset != 0);
  }
  host.resume();
  // Processing follows both kinds of chunk, so that a damaged state taken without complaint is put
  // to use.
  BlockDriver driver(host, kBlock);
  for (int block = 0; block < kBlocksAfterBadData; ++block) {
    driver.run(kBlock);
  }
  host.suspend();
}

}  // namespace

std::vector<Check> stateChecks() {
  return {
      {"chunk round trip restores parameters", chunkRoundTrip},
      {"chunk calls with bad data", badChunks},
  };
}

}  // namespace ovhost
