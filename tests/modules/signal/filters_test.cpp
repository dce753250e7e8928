// What the one-pole, all-pass, ladder and equaliser filters have in common: their plug tables,
// sleep on a constant input, recovery from a NaN, no denormals in a decay, controls that move the
// coefficients while they stream, and the cutoffs and resonances their formulas cannot take.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "filter_patch.h"
#include "sox_reference.h"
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

struct FilterPatchCase {
  const char* type;
  Values values;
};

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

// --- Coefficients that move at audio rate ---

struct ModulatedPitchCase {
  const char* type;
  Values values;
  double tone;   // Hz, at 1 V
  float centre;  // the pitch, in volts
  float depth;   // volts either side
  double rate;   // Hz of the pitch's sine
};

// A pitch swung by a sine at audio rate for half a second, then held at its centre (streaming
// still): the output stays finite and within a few times the level the same settings give with
// the pitch fixed, and once the swing stops it plays that level again, so nothing ran away.
TEST(Filters, AudioRatePitchKeepsTheLevelOfTheSameSettingsUnmodulated) {
  constexpr sample_clock kSwing = 22050;
  constexpr std::int64_t kLength = 44100;
  const std::vector<ModulatedPitchCase> cases = {
      {"Parametric EQ", {{"Boost/Cut", "3"}}, 220.0, 6.0f, 1.0f, 1000.0},
      {"Parametric EQ", {{"Boost/Cut", "3"}, {"Resonance", "1"}}, 220.0, 6.0f, 1.0f, 1000.0},
      {"Parametric EQ", {{"Boost/Cut", "3"}, {"Resonance", "0.5"}}, 220.0, 6.0f, 1.0f, 1000.0},
      {"Parametric EQ", {{"Boost/Cut", "3"}, {"Resonance", "2"}}, 220.0, 6.0f, 3.0f, 5000.0},
      {"Parametric EQ", {{"Boost/Cut", "3"}, {"Resonance", "0.2"}}, 440.0, 5.0f, 2.0f, 3000.0},
      {"Parametric EQ", {{"Boost/Cut", "-3"}}, 220.0, 6.0f, 1.0f, 1000.0},
      {"All Pass", {}, 220.0, 6.0f, 3.0f, 5000.0},
      {"All Pass", {}, 220.0, 6.0f, 3.0f, 1000.0},
      {"All Pass", {{"Resonance", "0"}}, 440.0, 7.0f, 3.0f, 10000.0},
      // Down to cutoffs of a fraction of a hertz, where the float coefficients are rounding.
      {"All Pass", {}, 220.0, 0.0f, 8.0f, 1000.0},
      {"Parametric EQ", {{"Boost/Cut", "3"}, {"Resonance", "1"}}, 220.0, 2.0f, 8.0f, 1000.0},
  };
  const auto tone_of = [](double frequency) {
    return [frequency](sample_clock t) {
      return static_cast<float>(0.1 * std::sin(2.0 * std::numbers::pi * frequency * static_cast<double>(t) / 44100.0));
    };
  };
  for (const ModulatedPitchCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " case " << (&c - cases.data()));
    Values fixed = c.values;
    fixed.emplace("Pitch", std::to_string(c.centre));
    FilterPatch still(TypeNamed(c.type), tone_of(c.tone), {}, fixed);
    FilterPatch swung(TypeNamed(c.type), tone_of(c.tone), {}, c.values);
    swung.bench.FeedSignal(swung.filter, "Pitch", [c](sample_clock t) {
      const double swing = t < kSwing ? std::sin(2.0 * std::numbers::pi * c.rate * static_cast<double>(t) / 44100.0) : 0.0;
      return static_cast<float>((c.centre + c.depth * swing) / 10.0);
    });
    still.bench.Run(kLength);
    swung.bench.Run(kLength);
    const std::vector<float>& out = swung.out->GetSamples();
    const float level = engine_test::Peak(still.out->From(kSwing));
    ASSERT_GT(level, 0.0f);
    EXPECT_EQ(engine_test::CountNonFinite(out), 0u);
    EXPECT_LT(engine_test::Peak(out), 4.0f * level);
    const std::vector<float> after = swung.out->From(kSwing + 4410);
    EXPECT_NEAR(engine_test::Rms(after) / engine_test::Rms(still.out->From(kSwing + 4410)), 1.0, 0.05);
  }
}

// A pitch that starts to stream and stops again at its fixed value hands the filter's state
// from one routine to the other: the tone goes on as if the pitch had never streamed.
TEST(Filters, APitchThatStreamsAWhileLeavesTheToneAsItWas) {
  const std::vector<FilterPatchCase> cases = {
      {"Parametric EQ", {{"Boost/Cut", "2"}, {"Resonance", "0.3"}}},
      {"Parametric EQ", {{"Boost/Cut", "-2"}}},
      {"All Pass", {}},
      {"All Pass", {{"Resonance", "0.9"}}},
  };
  const auto tone = [](sample_clock t) {
    return static_cast<float>(0.1 * std::sin(2.0 * std::numbers::pi * 500.0 * static_cast<double>(t) / 44100.0));
  };
  for (const FilterPatchCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " case " << (&c - cases.data()));
    Values fixed = c.values;
    fixed.emplace("Pitch", "5.5");
    FilterPatch still(TypeNamed(c.type), tone, {}, fixed);
    FilterPatch streamed(TypeNamed(c.type), tone, {}, c.values);
    streamed.bench.Connect(streamed.bench.Add<ScriptedFeed>([](sample_clock) { return 0.55f; },
                                                            std::vector<ScriptedFeed::Change>{
                                                                {0, ST_STATIC}, {3001, ST_RUN}, {6007, ST_STATIC}}),
                           0, streamed.filter, "Pitch");
    still.bench.Run(10000);
    streamed.bench.Run(10000);
    EXPECT_LT(signal_test::LargestDifference(streamed.out->GetSamples(), still.out->GetSamples()), 1e-5);
  }
}

// A Resonance brought down to 0 V and below while it streams narrows the band on: the boosted
// tone at the centre goes on without a step larger than its own.
TEST(Filters, AStreamingBandwidthBroughtToZeroDoesNotJump) {
  const auto tone = [](sample_clock t) {
    return static_cast<float>(0.1 * std::sin(2.0 * std::numbers::pi * 440.0 * static_cast<double>(t) / 44100.0));
  };
  FilterPatch patch(TypeNamed("Parametric EQ"), tone, {}, {{"Boost/Cut", "1"}});
  // From 1 V down to -0.2 V over a second.
  patch.bench.FeedSignal(patch.filter, "Resonance",
                         [](sample_clock t) { return 0.1f - 0.12f * static_cast<float>(t) / 44100.0f; });
  patch.bench.Run(44100);
  const std::vector<float>& out = patch.out->GetSamples();
  float largest_before = 0.0f;
  float largest_after = 0.0f;
  const std::size_t zero = 44100 * 10 / 12;  // where the ramp reaches 0 V
  for (std::size_t n = 2000; n < out.size(); ++n) {
    float& largest = n < zero - 100 ? largest_before : largest_after;
    largest = std::max(largest, std::fabs(out[n] - out[n - 1]));
  }
  EXPECT_LT(largest_after, 1.2f * largest_before);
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
