// Every module type of the catalogue driven the same way, from its declared plugs: each audio
// input carries audio-rate modulation over its range, a short NaN or infinity burst, random host
// block sizes (with another sub-block size, and a sleep and wake as a voice's) and every sample
// rate from 22.05 to 192 kHz. The output stays finite and near its unmodulated level, forgets a
// burst, does not hear the block schedule, and keeps its pitch.
// Short renders and a fixed seed; CATALOGUE_SEED and CATALOGUE_SECONDS run it longer by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <numbers>
#include <random>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "engine/ov_audio_master.h"
#include "oscillator_patch.h"
#include "registry/module_catalogue.h"
#include "registry/module_registry.h"
#include "support/engine_bench.h"
#include "support/signal_measure.h"

namespace {

using engine_test::AudioProbe;
using engine_test::EngineBench;

// Types left out, each with what it does that a rig of one module cannot drive or would not
// want to: the rest of the catalogue is driven, a type that repeats a plug from document plugs.
const std::map<std::string, std::string, std::less<>>& Exempt() {
  static const std::map<std::string, std::string, std::less<>> exempt = {
      {"Container", "holds a sub-patch; the engine build dissolves its plugs into its children's lines"},
      {"IO Mod", "a container's inside face; the engine build dissolves its plugs into direct lines"},
      {"VST Input", "copies the host's input buffers, which the plug-in's effect hands it before each block"},
      {"VST Output", "copies into the host's output buffers, which the plug-in's effect hands it before each block"},
      {"VST Plugin", "runs a plug-in library the document names"},
      {"Plugin", "runs a module library the document names"},
      {"OS Command", "starts an operating-system process at each trigger"},
      {"Wave Recorder", "writes a WAV file the document names while it runs"},
      {"MIDI Recorder", "opens a MIDI file the document names as the engine opens it"},
  };
  return exempt;
}

// Properties a type does not have by its own rules, by type and input ("" for every input).
struct Waiver {
  const char* type;
  const char* input;
  const char* property;
  const char* reason;
};
constexpr const char* kTableOnceACall = "a streaming pitch chooses the wavetable once a call, from its first sample";
constexpr Waiver kWaivers[] = {
    {"Oscillator", "Pitch", "schedule", kTableOnceACall},
    {"Soundfont Oscillator", "Pitch", "rates", "silent without the SoundFont bank its document loads"},
};

bool Waived(std::string_view type, std::string_view input, std::string_view property) {
  return std::any_of(std::begin(kWaivers), std::end(kWaivers), [&](const Waiver& w) {
    return w.type == type && w.property == property && (std::string_view(w.input).empty() || w.input == input);
  });
}

std::uint32_t Seed() {
  const char* seed = std::getenv("CATALOGUE_SEED");
  return seed != nullptr ? static_cast<std::uint32_t>(std::strtoul(seed, nullptr, 10)) : 88u;
}

double Seconds() {
  const char* seconds = std::getenv("CATALOGUE_SECONDS");
  return seconds != nullptr ? std::strtod(seconds, nullptr) : 1.0;
}

std::vector<std::string> DrivenTypes() {
  std::vector<std::string> types;
  std::set<std::string_view> seen;
  const auto take = [&](const module_catalogue::Row& row) {
    if (row.engine_class.empty() || row.unique_name.empty() || Exempt().contains(row.unique_name)) return;
    types.emplace_back(row.unique_name);
  };
  for (const auto& row : module_catalogue::kLegacyRows) take(row);
  for (const auto& row : module_catalogue::kStaticRows) take(row);
  return types;
}

float DefaultOf(const InterfaceObject& declaration) {
  const float volts = std::strtof(declaration.GetDefault().c_str(), nullptr);
  return std::isfinite(volts) ? volts * 0.1f : 0.0f;
}

// What one audio input carries in a render.
enum class Drive { kDefault, kModulated, kNanBurst, kInfinityBurst };

struct Render {
  std::vector<std::vector<float>> outputs;
};

constexpr sample_clock kBurstAt = 1000;
constexpr sample_clock kBurstLength = 8;
// A "Reset" input pulses high here in every render but where it is modulated, so that a counter
// that counted a burst's edge restores its count as its "Reset" does.
constexpr sample_clock kResetAt = kBurstAt + 200;
// The modulation's swing about an input's default: 5 V, so that a logic input at 0 V crosses
// its 3.33 V turn-high level.
constexpr float kSwing = 0.5f;
constexpr int kCopies = 3;  // of each repeated plug, as a document holds one per line

// The plugs a document gives the type when it repeats a plug (a gate's inputs, a switch's
// routes, a counter's steps): each plain declaration once and kCopies of each repeated one, all
// at their defaults. Empty for a type without repeated plugs, which is built from its declarations.
std::vector<DocumentPlugView> DocumentPlugs(const std::vector<InterfaceObject>& declarations) {
  const bool repeats = std::any_of(declarations.begin(), declarations.end(),
                                   [](const InterfaceObject& d) { return d.IsSpare(); });
  std::vector<DocumentPlugView> plugs;
  if (!repeats) return plugs;
  for (std::size_t i = 0; i < declarations.size(); ++i) {
    const InterfaceObject& d = declarations[i];
    for (int copy = 0; copy < (d.IsSpare() ? kCopies : 1); ++copy) {
      DocumentPlugView& plug = plugs.emplace_back();
      plug.flags = d.GetFlags();
      plug.direction = d.GetDirection();
      plug.datatype = d.GetDatatype();
      plug.plug_index = static_cast<int>(i);
      plug.uses_own_value = d.GetDirection() == DR_OUT && (d.GetFlags() & io_flags::kOwnValue) != 0;
      plug.value = d.GetDefault();
    }
  }
  return plugs;
}

// How a render is cut into host blocks.
struct Schedule {
  std::uint32_t seed = 0;  // 0: blocks of the host block size; else random sizes of 1 to 700
  int host_block_size = 128;  // what the engine is told, which sets its sub-block size
  // The module is put to sleep where a sub-block ends and woken at a frame inside one, as its
  // voice is when its note is over and when a note comes (kSleepAt ends a sub-block of 100 and of 128).
  bool sleeps = false;
};
constexpr std::ptrdiff_t kSleepAt = 3200;
constexpr std::ptrdiff_t kWakeAt = 5001;

// Wakes the module from inside the slice that holds kWakeAt, ahead of every other module, as a
// voice's note source does when a note comes.
class Waker : public ug_base {
 public:
  explicit Waker(ug_base* sleeper = nullptr) : sleeper_(sleeper) {}
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<Waker>(); }
  void RunBlock(int sample_count) override {
    const auto from = static_cast<std::ptrdiff_t>(GetSampleClock());
    if (sleeper_ != nullptr && from <= kWakeAt && kWakeAt < from + sample_count) {
      sleeper_->Wake(static_cast<sample_clock>(kWakeAt));
    }
    ug_base::RunBlock(sample_count);
  }

 private:
  ug_base* sleeper_;
};

// One render of the type: every audio input at its default, the signal input (flag 0x200) a sine,
// the input `driven` (a plug index) as asked (every control input for -1 and kModulated), in
// host blocks as the schedule says.
class TypeRig {
 public:
  TypeRig(const std::string& type, float rate, int driven = -2, Drive drive = Drive::kDefault,
          Schedule schedule = {}, double signal_frequency = 220.0, float offset = 0.0f)
      : bench_({.sample_rate = rate, .host_block_size = schedule.host_block_size}), schedule_(schedule) {
    std::unique_ptr<ug_base> made = ModuleRegistry::Instance().GetModuleInfo(type)->CreateEngineObject();
    std::vector<InterfaceObject> declarations;
    made->DeclarePlugs(declarations);
    std::vector<DocumentPlugView> plugs = DocumentPlugs(declarations);
    module_ = plugs.empty() ? &bench_.AddMade(std::move(made))
                            : &bench_.AddMadeFromDocument(std::move(made), type, std::move(plugs));
    std::map<std::size_t, int> copies;
    for (int index = 0; index < module_->GetPlugCount(); ++index) {
      const UPlug& plug = *module_->GetPlug(index);
      const auto declared = static_cast<std::size_t>(plug.GetDeclarationIndex());
      const InterfaceObject& d = declarations[declared];
      const int copy = copies[declared]++;
      if (plug.GetDatatype() != PT_AUDIO) continue;
      if (plug.GetDirection() == DR_OUT) {
        outputs_.push_back(index);
        continue;
      }
      if (plug.GetDirection() != DR_IN) continue;
      inputs_.push_back({index, d.IsSpare() ? d.GetName() + " " + std::to_string(copy + 1) : d.GetName()});
      const float base = DefaultOf(d) + (index == driven ? offset : 0.0f);
      const bool signal = (d.GetFlags() & 0x200) != 0;
      signal_input_ = signal_input_ || signal;
      const double step = 2.0 * std::numbers::pi * (signal ? signal_frequency : 1100.0 + 130.0 * index) / rate;
      const Drive mine = index == driven || (driven < 0 && !signal) ? drive : Drive::kDefault;
      const bool resets = d.GetName() == "Reset" && mine != Drive::kModulated;
      bench_.FeedSignal(*module_, index, [=](sample_clock t) {
        const double phase = step * static_cast<double>(t);
        if (mine == Drive::kModulated) {
          return static_cast<float>(base + kSwing * std::sin(phase));
        }
        const bool in_burst = t >= kBurstAt && t < kBurstAt + kBurstLength;
        if (in_burst && mine == Drive::kNanBurst) return std::numeric_limits<float>::quiet_NaN();
        if (in_burst && mine == Drive::kInfinityBurst) return std::numeric_limits<float>::infinity();
        if (resets && t >= kResetAt && t < kResetAt + 10) return 0.5f;
        return signal ? static_cast<float>(0.5 * std::sin(phase)) : base;
      });
    }
    if (schedule_.sleeps) waker_ = &bench_.AddMade(std::make_unique<Waker>(module_));
    signal_test::FixInputs(bench_, *module_);
    module_->ApplyDocumentValues();  // as the engine build does it, once the lines are made
    for (int output : outputs_) probes_.push_back(&bench_.Capture(*module_, output));
  }

  struct Input {
    int plug;
    std::string name;  // a repeated plug's with its copy's number
  };
  // The audio inputs the type's rig drives, by plug.
  static std::vector<Input> AudioInputs(const std::string& type) { return TypeRig(type, 44100.0f).inputs_; }
  bool HasOutputs() const { return !outputs_.empty(); }
  bool HasSignalInput() const { return signal_input_; }

  Render Run(std::int64_t samples) {
    bench_.Start();
    if (waker_ != nullptr) {
      OvAudioMaster& master = bench_.GetMaster();
      master.RemoveFromRunList(*waker_);
      waker_->SetSortOrder(std::numeric_limits<int>::max());
      master.InsertInRunList(*waker_);
    }
    std::mt19937 random(schedule_.seed);
    std::uniform_int_distribution<int> size(1, 700);
    for (std::int64_t done = 0; done < samples;) {
      std::int64_t n = schedule_.seed != 0 ? size(random) : schedule_.host_block_size;
      n = std::min(n, samples - done);
      if (schedule_.sleeps) {
        if (done < kSleepAt) n = std::min<std::int64_t>(n, kSleepAt - done);
        if (done == kSleepAt) module_->Sleep();
      }
      bench_.ProcessHostBlock(static_cast<int>(n));
      done += n;
    }
    Render render;
    for (const AudioProbe* probe : probes_) render.outputs.push_back(probe->GetSamples());
    return render;
  }

 private:
  EngineBench bench_;
  ug_base* module_ = nullptr;
  std::vector<Input> inputs_;
  std::vector<int> outputs_;
  std::vector<AudioProbe*> probes_;
  Schedule schedule_;
  ug_base* waker_ = nullptr;
  bool signal_input_ = false;
};

class CatalogueProperties : public testing::TestWithParam<std::string> {};

std::string TestName(const testing::TestParamInfo<std::string>& info) {
  std::string name;
  for (char c : info.param) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

// (a) Audio-rate modulation of each input over its range keeps the output finite and within a
// few times its unmodulated level (10 V at least).
TEST_P(CatalogueProperties, AudioRateModulationStaysFiniteAndNearItsLevel) {
  const std::string& type = GetParam();
  const auto length = static_cast<std::int64_t>(22050 * Seconds());
  for (const auto& [input, name] : TypeRig::AudioInputs(type)) {
    if (Waived(type, name, "bounded")) continue;
    SCOPED_TRACE(name);
    // The unmodulated level: the most of the input held at its default and at the swing's ends.
    std::vector<float> steady;
    for (const float end : {-kSwing, 0.0f, kSwing}) {
      const Render held = TypeRig(type, 22050.0f, input, Drive::kDefault, {}, 220.0, end).Run(length);
      steady.resize(held.outputs.size(), 0.0f);
      for (std::size_t out = 0; out < held.outputs.size(); ++out) {
        steady[out] = std::max(steady[out], engine_test::Peak(held.outputs[out]));
      }
    }
    const Render moved = TypeRig(type, 22050.0f, input, Drive::kModulated).Run(length);
    for (std::size_t out = 0; out < moved.outputs.size(); ++out) {
      EXPECT_EQ(engine_test::CountNonFinite(moved.outputs[out]), 0u) << "output " << out;
      EXPECT_LE(engine_test::Peak(moved.outputs[out]), 4.0f * std::max(steady[out], 1.0f)) << "output " << out;
    }
  }
}

// (b) A burst of NaN or infinity on each input: finite again within the settle period (a second),
// and at the level the render without the burst has by then.
TEST_P(CatalogueProperties, ABurstOnAnInputIsForgotten) {
  const std::string& type = GetParam();
  constexpr float kRate = 22050.0f;
  const std::int64_t length = static_cast<std::int64_t>(kRate * (1.5 + Seconds()));
  const std::size_t recovered = static_cast<std::size_t>(kBurstAt + kBurstLength) + static_cast<std::size_t>(kRate) + 1024;
  const Render clean = TypeRig(type, kRate).Run(length);
  for (const auto& [input, name] : TypeRig::AudioInputs(type)) {
    if (Waived(type, name, "burst")) continue;
    for (const Drive burst : {Drive::kNanBurst, Drive::kInfinityBurst}) {
      SCOPED_TRACE(name + (burst == Drive::kNanBurst ? ", NaN" : ", infinity"));
      const Render hit = TypeRig(type, kRate, input, burst).Run(length);
      for (std::size_t out = 0; out < hit.outputs.size(); ++out) {
        const std::vector<float> after(hit.outputs[out].begin() + static_cast<std::ptrdiff_t>(recovered),
                                       hit.outputs[out].end());
        const std::vector<float> expected(clean.outputs[out].begin() + static_cast<std::ptrdiff_t>(recovered),
                                          clean.outputs[out].end());
        ASSERT_EQ(engine_test::CountNonFinite(after), 0u) << "output " << out;
        EXPECT_NEAR(engine_test::Rms(after), engine_test::Rms(expected), 0.05 * engine_test::Rms(expected) + 1e-4)
            << "output " << out;
      }
    }
  }
}

// (c) Random host block sizes, with another sub-block size, give the samples of blocks of 128,
// bit for bit; and so does a module put to sleep and woken, as a voice's are, after it wakes.
TEST_P(CatalogueProperties, RandomBlockSchedulesGiveTheSameSamples) {
  const std::string& type = GetParam();
  const auto length = static_cast<std::int64_t>(44100 * 0.25 * Seconds());
  // Each input moves in turn, then all control inputs at once; only the schedule differs.
  std::vector<TypeRig::Input> driven = TypeRig::AudioInputs(type);
  const bool any_waived = std::any_of(driven.begin(), driven.end(),
                                      [&](const TypeRig::Input& i) { return Waived(type, i.name, "schedule"); });
  driven.push_back({-1, "every input"});
  for (const auto& [input, name] : driven) {
    if (input < 0 ? any_waived : Waived(type, name, "schedule")) continue;
    for (const bool sleeps : {false, true}) {
      if (sleeps && length <= kWakeAt) continue;
      SCOPED_TRACE(name + (sleeps ? ", asleep and woken" : ""));
      const Render regular = TypeRig(type, 44100.0f, input, Drive::kModulated, {.sleeps = sleeps}).Run(length);
      const Render random =
          TypeRig(type, 44100.0f, input, Drive::kModulated, {Seed(), 100, sleeps}).Run(length);
      for (std::size_t out = 0; out < regular.outputs.size(); ++out) {
        std::vector<float> a = random.outputs[out];
        std::vector<float> b = regular.outputs[out];
        // What an asleep module's blocks hold is read only while its voice is silent.
        const auto asleep = static_cast<std::ptrdiff_t>(sleeps ? kWakeAt - kSleepAt : 0);
        a.erase(a.begin() + kSleepAt, a.begin() + kSleepAt + asleep);
        b.erase(b.begin() + kSleepAt, b.begin() + kSleepAt + asleep);
        const std::ptrdiff_t differs = std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin();
        EXPECT_EQ(differs, std::ssize(a))
            << "output " << out << " differs first at sample " << differs + (differs < kSleepAt ? 0 : asleep);
      }
    }
  }
}

// Filters held closer than (d)'s rule: the ladders run their stages at the rate their formulas
// were tuned at, 44.1 or 48 kHz (which differ by 0.14 dB here), so that each rate is held to the
// nearer of those in octaves.
constexpr const char* kLadders[] = {"Moog Filter", "Filter2 obsolete", "Filter obs"};
constexpr double kLadderRateDb = 0.1;

// (d) A type with a pitch keeps it at every rate: an oscillator's frequency within 3 cents, a
// filter's gain at its default cutoff and around it within 0.5 dB of 44.1 kHz (1 dB where that is
// 40 dB down: there a few hundredths of the level are no shift of the cutoff), a ladder's within
// 0.1 dB of its nearer reference rate.
TEST_P(CatalogueProperties, APitchSoundsTheSameAtEveryRate) {
  const std::string& type = GetParam();
  const TypeRig layout(type, 44100.0f);
  const std::vector<TypeRig::Input> inputs = TypeRig::AudioInputs(type);
  const bool pitched =
      std::any_of(inputs.begin(), inputs.end(), [](const TypeRig::Input& i) { return i.name == "Pitch"; });
  if (!pitched || !layout.HasOutputs() || Waived(type, "Pitch", "rates")) return;
  const bool filter = layout.HasSignalInput();
  const bool ladder = std::find(std::begin(kLadders), std::end(kLadders), type) != std::end(kLadders);
  const auto measure = [&](float rate, double frequency) {
    const auto length = static_cast<std::int64_t>(rate * 0.5 * Seconds());
    const Render render = TypeRig(type, rate, -2, Drive::kDefault, {}, frequency).Run(length);
    const std::span<const float> tail(render.outputs[0].begin() + length / 2, render.outputs[0].end());
    if (!filter) return 1200.0 * std::log2(engine_test::MeasureFrequency(tail, rate));
    return engine_test::ToDecibels(engine_test::Rms(tail) / (0.5 / std::numbers::sqrt2));
  };
  const struct {
    float rate;
    float nearer_reference;  // in octaves
  } rates[] = {{22050.0f, 44100.0f}, {32000.0f, 48000.0f}, {48000.0f, 48000.0f},
               {88200.0f, 44100.0f}, {96000.0f, 48000.0f}, {192000.0f, 48000.0f}};
  for (const double frequency : filter ? std::vector<double>{220.0, 440.0, 1760.0} : std::vector<double>{220.0}) {
    const double at_44_1 = measure(44100.0f, frequency);
    const double at_48 = ladder ? measure(48000.0f, frequency) : at_44_1;
    for (const auto& r : rates) {
      SCOPED_TRACE(std::to_string(r.rate) + " Hz, at " + std::to_string(frequency) + " Hz");
      if (ladder) {
        EXPECT_NEAR(measure(r.rate, frequency), r.nearer_reference == 48000.0f ? at_48 : at_44_1, kLadderRateDb);
      } else {
        EXPECT_NEAR(measure(r.rate, frequency), at_44_1, filter ? (at_44_1 < -40.0 ? 1.0 : 0.5) : 3.0);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryType, CatalogueProperties, testing::ValuesIn(DrivenTypes()), TestName);

}  // namespace
