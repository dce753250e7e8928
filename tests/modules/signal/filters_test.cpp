// What the one-pole, all-pass, ladder and equaliser filters have in common: their plug tables,
// sleep on a constant input, recovery from a NaN, no denormals in a decay, controls that move the
// coefficients while they stream, and the cutoffs and resonances their formulas cannot take.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "filter_patch.h"
#include "modules/signal/ug_filter_1pole.h"
#include "modules/signal/ug_filter_1pole_hp.h"
#include "modules/signal/ug_filter_allpass.h"
#include "modules/signal/ug_filter_biquad.h"
#include "modules/signal/ug_filter_eq_parametric.h"
#include "registry/module_registry.h"
#include "support/declared_plugs.h"

namespace {

using engine_test::AudioProbe;
using engine_test::EngineBench;
using signal_test::ScriptedFeed;
using signal_test::Values;

struct FilterType {
  const char* name;
  std::function<ug_filter_base&(EngineBench&)> add;
};

template <class Filter>
FilterType Type(const char* name) {
  return {name, [](EngineBench& bench) -> ug_filter_base& { return bench.Add<Filter>(); }};
}

const std::vector<FilterType> kTypes = {
    Type<ug_filter_1pole>("1 Pole LP"),         Type<ug_filter_1pole_hp>("1 Pole HP"),
    Type<ug_filter_allpass>("All Pass"),        Type<ug_filter_biquad>("Moog Filter"),
    Type<ug_filter_eq_parametric>("Parametric EQ"),
};

const FilterType& TypeNamed(const std::string& name) {
  for (const FilterType& type : kTypes) {
    if (type.name == name) return type;
  }
  throw std::invalid_argument(name);
}

// A filter of the type fed by the signal, streamed with the script's states, its other inputs
// fixed; its output recorded.
struct FilterPatch {
  FilterPatch(const FilterType& type, ScriptedFeed::Signal signal, std::vector<ScriptedFeed::Change> script = {},
              const Values& values = {})
      : filter(type.add(bench)) {
    bench.Connect(bench.Add<ScriptedFeed>(std::move(signal), std::move(script)), 0, filter, "Signal");
    signal_test::FixInputs(bench, filter, values);
    out = &bench.Capture(filter, "Output");
  }
  EngineBench bench;
  ug_filter_base& filter;
  AudioProbe* out = nullptr;
};

ScriptedFeed::Signal NoiseThen(float value, sample_clock until) {
  return [noise = signal_test::WhiteNoise(static_cast<std::size_t>(until), 0.1f), value, until](sample_clock t) {
    return t < until ? noise[static_cast<std::size_t>(t)] : value;
  };
}

// --- Plug tables ---

// A plug of a type, by its index.
struct PlugOfType {
  const char* type;
  std::size_t index;
  engine_test::PlugRow plug;
};

constexpr const char* kScaleList = "1 Volt/Octave, 1 Volt/kHz ";
constexpr const char* kScaleText = "Switches between 1 Volt per Octave or 1 Volt per kHz response.";
constexpr const char* kSwitchablePitch = "Controls the Filter's 'Cutoff'. 1 Volt per Octave or 1 Volt / kHz switchable";
constexpr const char* kEmphasis = "Emphasises the Cutoff frequency";
constexpr const char* kBoostText = "For Parametric Filters, +ve = boost, -ve = cut. NOT USED AT PRESENT";

TEST(Filters, DeclareTheirPlugs) {
  const std::vector<PlugOfType> rows = {
      {"1 Pole LP", 0, {"Signal", DR_IN, PT_AUDIO, "0", "", 0x200, ""}},
      {"1 Pole LP", 1, {"Pitch", DR_IN, PT_AUDIO, "5", "", 1, kSwitchablePitch}},
      {"1 Pole LP", 2, {"Output", DR_OUT, PT_AUDIO, "0", "", 0, ""}},
      {"1 Pole LP", 3, {"Freq Scale", DR_PARAMETER, PT_ENUM, "0", kScaleList, 1, kScaleText}},
      {"All Pass", 0, {"Signal", DR_IN, PT_AUDIO, "0", "", 0x200, ""}},
      {"All Pass", 1, {"Pitch", DR_IN, PT_AUDIO, "5", "", 1, "Controls the Filter's 'Cutoff'. 1 Volt per Octave"}},
      {"All Pass", 2, {"Resonance", DR_IN, PT_AUDIO, "5", "", 1, "Controls the rollover frequency band width"}},
      {"All Pass", 3, {"Output", DR_OUT, PT_AUDIO, "0", "", 0, ""}},
      {"All Pass", 4, {"Freq Scale", DR_PARAMETER, PT_ENUM, "0", kScaleList, 0, kScaleText}},
      {"Moog Filter", 0, {"Signal", DR_IN, PT_AUDIO, "0", "", 0x200, ""}},
      {"Moog Filter", 1, {"Pitch", DR_IN, PT_AUDIO, "5", "", 1, kSwitchablePitch}},
      {"Moog Filter", 2, {"Resonance", DR_IN, PT_AUDIO, "5", "", 1, kEmphasis}},
      {"Moog Filter", 3, {"Output", DR_OUT, PT_AUDIO, "0", "", 0, ""}},
      {"Moog Filter", 4, {"Mode", DR_IN, PT_ENUM, "0", "4 Pole LP", 0x100, "Not used at present"}},
      {"Moog Filter", 5, {"Boost/Cut", DR_IN, PT_AUDIO, "0", "10,-10,10,-10", 0x101, kBoostText}},
      {"Moog Filter", 6, {"Freq Scale", DR_PARAMETER, PT_ENUM, "0", kScaleList, 0, kScaleText}},
      {"Parametric EQ", 0, {"Signal", DR_IN, PT_AUDIO, "0", "", 0x200, ""}},
      {"Parametric EQ", 1, {"Pitch", DR_IN, PT_AUDIO, "5", "", 1, kSwitchablePitch}},
      {"Parametric EQ", 2, {"Resonance", DR_IN, PT_AUDIO, "5", "", 1, kEmphasis}},
      {"Parametric EQ", 3, {"Output", DR_OUT, PT_AUDIO, "0", "", 0, ""}},
      {"Parametric EQ", 4, {"Mode", DR_IN, PT_ENUM, "0", "4 Pole LP", 0, "Not used at present"}},
      {"Parametric EQ", 5, {"Boost/Cut", DR_IN, PT_AUDIO, "0", "10,-10,10,-10", 1, kBoostText}},
      {"Parametric EQ", 6, {"Freq Scale", DR_PARAMETER, PT_ENUM, "0", kScaleList, 0, kScaleText}},
  };
  const auto declarations = [](const char* type) -> const std::vector<InterfaceObject>& {
    return ModuleRegistry::Instance().GetModuleInfo(type)->GetPlugDeclarations();
  };
  for (const PlugOfType& row : rows) {
    SCOPED_TRACE(testing::Message() << row.type << " plug " << row.index);
    ASSERT_LT(row.index, declarations(row.type).size());
    engine_test::ExpectPlug(declarations(row.type)[row.index], row.plug);
  }
  const std::vector<std::pair<const char*, std::size_t>> counts = {
      {"1 Pole LP", 4}, {"1 Pole HP", 4}, {"All Pass", 5}, {"Moog Filter", 7}, {"Parametric EQ", 7}};
  for (const auto& [type, count] : counts) EXPECT_EQ(declarations(type).size(), count) << type;
  // The high-pass is the low-pass class with the other output.
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(declarations("1 Pole HP")[i].GetDescription(), declarations("1 Pole LP")[i].GetDescription());
  }
}

// --- Settling and sleep ---

struct SleepCase {
  const char* type;
  float constant;
  float output;
};

// Noise for a second, then a constant announced static.
TEST(Filters, EndStaticAndAsleepOnAConstantInput) {
  const std::vector<SleepCase> cases = {
      {"1 Pole LP", 0.0f, 0.0f},     {"1 Pole HP", 0.0f, 0.0f},     {"All Pass", 0.0f, 0.0f},
      {"Moog Filter", 0.0f, 0.0f},   {"Parametric EQ", 0.0f, 0.0f}, {"1 Pole LP", 0.37f, 0.37f},
      {"1 Pole HP", 0.37f, 0.0f},    {"Parametric EQ", 0.37f, 0.37f},
  };
  for (const SleepCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " on " << c.constant);
    FilterPatch patch(TypeNamed(c.type), NoiseThen(c.constant, 44100), {{44100, ST_STATIC}});
    patch.bench.Run(4 * 44100);
    EXPECT_TRUE(patch.filter.IsSettled());
    EXPECT_TRUE(patch.filter.IsSuspended());
    EXPECT_EQ(patch.out->GetSamples().back(), c.output);
    ASSERT_FALSE(patch.out->GetStates().empty());
    EXPECT_EQ(patch.out->GetStates().back().state, ST_STOP);
  }
}

// --- Non-finite and denormal samples ---

TEST(Filters, ANanSampleLeavesTheOutputFiniteAgainWithinASecond) {
  for (const FilterType& type : kTypes) {
    SCOPED_TRACE(type.name);
    const std::vector<float> noise = signal_test::WhiteNoise(3 * 44100, 0.1f);
    FilterPatch patch(type, [&noise](sample_clock t) {
      return t == 100 ? std::numeric_limits<float>::quiet_NaN() : noise[static_cast<std::size_t>(t) % noise.size()];
    });
    patch.bench.Run(3 * 44100);
    EXPECT_GT(engine_test::CountNonFinite(patch.out->GetSamples()), 0u);
    EXPECT_EQ(engine_test::CountNonFinite(patch.out->From(100 + 44100)), 0u);
  }
}

TEST(Filters, NoDenormalsWhileDecayingIntoStreamedSilence) {
  for (const FilterType& type : kTypes) {
    SCOPED_TRACE(type.name);
    FilterPatch patch(type, NoiseThen(0.0f, 4410), {}, {{"Resonance", "9"}, {"Boost/Cut", "2"}, {"Pitch", "2"}});
    patch.bench.Run(10 * 44100);
    EXPECT_EQ(engine_test::CountDenormals(patch.out->GetSamples()), 0u);
  }
}

// --- Routine choice ---

struct MovingControlCase {
  const char* type;
  const char* input;
  const char* first_value;  // the control's value at the start, as text
  Values others;            // inputs fixed at other values than their defaults
};

// A control that streams is read at every sample, as a streaming pitch makes it: the output is
// that of the same control with the pitch streaming too (at its fixed value), and not that of
// the control held at its first value.
TEST(Filters, AStreamingControlMovesTheCoefficientsEverySample) {
  const std::vector<MovingControlCase> cases = {
      {"All Pass", "Resonance", "2", {}},
      {"Parametric EQ", "Resonance", "2", {{"Boost/Cut", "1"}}},  // without a boost the band has no effect
      {"Parametric EQ", "Boost/Cut", "0.5", {}},
      {"Moog Filter", "Resonance", "2", {}},
  };
  const std::vector<float> noise = signal_test::WhiteNoise(5000, 0.1f);
  const auto streamed = [&noise](sample_clock t) { return noise[static_cast<std::size_t>(t)]; };
  for (const MovingControlCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.input);
    const float first = std::stof(c.first_value) / 10.0f;
    const auto ramp = [first](sample_clock t) { return first + 2e-5f * static_cast<float>(t); };
    Values held_values = c.others;
    held_values.emplace(c.input, c.first_value);
    FilterPatch held(TypeNamed(c.type), streamed, {}, held_values);
    FilterPatch moving(TypeNamed(c.type), streamed, {}, c.others);
    moving.bench.FeedSignal(moving.filter, c.input, ramp);
    FilterPatch with_pitch(TypeNamed(c.type), streamed, {}, c.others);
    with_pitch.bench.FeedSignal(with_pitch.filter, c.input, ramp);
    with_pitch.bench.FeedSignal(with_pitch.filter, "Pitch", [](sample_clock) { return 0.5f; });
    for (FilterPatch* patch : {&held, &moving, &with_pitch}) patch->bench.Run(5000);
    EXPECT_EQ(moving.out->GetSamples(), with_pitch.out->GetSamples());
    EXPECT_NE(moving.out->GetSamples(), held.out->GetSamples());
  }
}

// --- Cutoffs and resonances the formulas cannot take ---

struct FilterLimitCase {
  const char* type;
  Values values;
  bool passes;  // the output is the input
};

TEST(Filters, StayFiniteWhereTheirFormulasWouldNot) {
  const Values below_zero_khz = {{"Freq Scale", "1"}, {"Pitch", "-1"}};
  const std::vector<FilterLimitCase> cases = {
      {"1 Pole LP", below_zero_khz, false},
      {"1 Pole HP", below_zero_khz, false},
      {"All Pass", below_zero_khz, true},
      {"All Pass", {{"Freq Scale", "1"}, {"Pitch", "0"}}, true},
      {"Moog Filter", below_zero_khz, false},
      {"Parametric EQ", below_zero_khz, true},
      {"Parametric EQ", {{"Pitch", "12"}}, false},
      // At half the sample rate sin w is 0.
      {"Parametric EQ", {{"Freq Scale", "1"}, {"Pitch", "22.05"}}, false},
      {"Parametric EQ", {{"Resonance", "-1"}}, true},
      {"Parametric EQ", {{"Resonance", "30"}}, false},
      // Near half the sample rate the bandwidth's sinh overflows.
      {"Parametric EQ", {{"Pitch", "10.64"}, {"Resonance", "30"}}, true},
  };
  const std::vector<float> noise = signal_test::WhiteNoise(5 * 44100, 0.1f);
  for (const FilterLimitCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " case " << (&c - cases.data()));
    FilterPatch patch(TypeNamed(c.type), [&noise](sample_clock t) { return noise[static_cast<std::size_t>(t)]; }, {},
                      c.values);
    patch.bench.Run(static_cast<std::int64_t>(noise.size()));
    const std::vector<float>& out = patch.out->GetSamples();
    EXPECT_EQ(engine_test::CountNonFinite(out), 0u);
    EXPECT_LT(engine_test::Peak(out), 10.0f);
    if (c.passes) {
      EXPECT_EQ(out, noise);
    }
  }
}

}  // namespace
