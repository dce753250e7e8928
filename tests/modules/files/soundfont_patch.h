// An engine on the real container with SoundFont modules whose document is a stand-in panel:
// it holds a crafted bank and a channel table, as the SoundFont panels do.
#pragma once

#include <array>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "engine/container_fixture.h"
#include "support/bank_document.h"
#include "support/bench_modules.h"
#include "support/fake_application.h"
#include "support/sf2_writer.h"

namespace files_test {

using engine_test::BankDocument;

// One mono sample of the data, root key 69, looped by the mode, in preset 0 of bank 0.
inline Sf2Bank OneSampleBank(std::vector<std::int16_t> data, int mode, std::uint32_t loop_start,
                             std::uint32_t loop_end, std::vector<Sf2Generator> extra = {}) {
  Sf2Bank bank;
  bank.sample_data = std::move(data);
  bank.samples = {{.name = "S", .start = 0, .end = static_cast<std::uint32_t>(bank.sample_data.size()),
                   .loop_start = loop_start, .loop_end = loop_end, .key = 69}};
  extra.push_back({54, static_cast<std::int16_t>(mode)});
  extra.push_back(SampleId(0));
  bank.instruments = {{"I", {extra}}};
  bank.presets = {{"P", 0, 0, {{Instrument(0)}}}};
  return bank;
}

inline std::vector<std::int16_t> Ramp(int length, int scale = 1) {
  std::vector<std::int16_t> data(static_cast<std::size_t>(length));
  for (int i = 0; i < length; ++i) data[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i * scale);
  return data;
}

class SoundFontPatch : public engine_test::ContainerFixture {
 protected:
  SoundFontPatch() { app.sample_rate = 44100.0f; }

  template <class Module>
  Module& AddModule() { return engine_test::AddBankModule<Module>(*root, document); }
  engine_test::AudioProbe& Probe(ug_base& module, int output) {
    auto& probe = Add<engine_test::AudioProbe>();
    Connect(module, output, probe, 0);
    return probe;
  }
  // Samples as 16-bit sample values, to 1/100: a read at phase 0 gives the sample x 2^-17 (the
  // table's phase 0 is a unit tap only within rounding).
  static std::vector<float> AsSampleValues(std::vector<float> samples) {
    for (float& s : samples) s = std::round(s * 131072.0f * 100.0f) / 100.0f + 0.0f;
    return samples;
  }

  BankDocument document{&master};
};

}  // namespace files_test
