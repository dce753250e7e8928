// Cost of the SoundFont modules per sample and per voice on the reference bank: "Soundfont
// Player" holding 1, 8, 16 and 32 notes of a looping organ preset, and "Soundfont Oscillator"
// holding one note, in host blocks of 512.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "engine/ov_audio_master.h"
#include "engine/ug_container.h"
#include "modules/files/ug_osc_sf.h"
#include "modules/files/ug_sample_player2.h"
#include "support/bank_document.h"
#include "support/bench_modules.h"
#include "support/fake_application.h"
#include "support/real_container_setup.h"
#include "support/reference_soundfont.h"

namespace {

constexpr int kBlock = 512;
constexpr int kOrgan = 16;
constexpr int kFirstNote = 36;

// The modules' engine on a real container; each SoundFont module reads the one bank document.
class SoundFontBench {
 public:
  // The sample rate and the sub-block size are set before the container is attached to the master.
  explicit SoundFontBench(int voices) {
    app_.sample_rate = 44100.0f;
    master_.SetSubBlockSize(kBlock);
    root_ = std::make_unique<ug_container>();
    root_->SetAudioMaster(&master_);
    // The plugs have to exist before the next line writes through the polyphony plug's value
    // pointer, which it treats as a short, so the voice count must fit one.
    root_->BuildDeclaredPlugs();
    *static_cast<short*>(root_->GetPlug(ug_container::kPolyphony)->GetValuePtr()) = static_cast<short>(voices);
    // A file that cannot be opened yields no bytes, which leaves loaded_ false and the document
    // unloaded; the benchmarks test IsLoaded before they add a module.
    std::ifstream in(files_test::kReferenceBank, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    loaded_ = !bytes.empty();
    if (loaded_) document_.Load(bytes).SetProgram(0, kOrgan);
  }
  // Processing stops before the container goes, and both happen while the document, the master and
  // the application still exist.
  ~SoundFontBench() {
    master_.SetRunning(false);
    root_.reset();
  }
  bool IsLoaded() const { return loaded_; }

  template <class Module>
  Module& AddSoundFontModule() { return engine_test::AddBankModule<Module>(*root_, document_); }
  template <class Module, class... Args>
  Module& Add(Args&&... args) {
    return engine_test::AddToContainer<Module>(*root_, master_, std::forward<Args>(args)...);
  }
  void Start() { engine_test::StartContainer(*root_, master_); }
  void ProcessHostBlock() { master_.ProcessBlock(kBlock); }
  sample_clock Now() const { return master_.GetEngineClock(); }

 private:
  // The order of these members matters: master_ is built on app_ and document_ on master_'s
  // address, and destruction runs the other way round.
  engine_test::FakeApplication app_;
  OvAudioMaster master_{app_};
  engine_test::BankDocument document_{&master_};
  std::unique_ptr<ug_container> root_;
  bool loaded_ = false;
};

// The count is samples times voices, so 100 iterations at 8 voices make 100 * 512 * 8 = 409600.
// The rate flag divides it by the time and the invert flag turns that over, giving time per sample
// of one voice.
void CountSampleVoices(benchmark::State& state, int voices) {
  state.counters["ns_per_sample_voice"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kBlock * voices, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Player(benchmark::State& state) {
  const int voices = static_cast<int>(state.range(0));
  SoundFontBench bench(voices);
  if (!bench.IsLoaded()) {
    // SkipWithError only marks the run as failed, so the return is needed to leave before the
    // loop.
    state.SkipWithError("the reference bank is missing (scripts/setup installs it)");
    return;
  }
  auto& feed = bench.Add<engine_test::MidiFeed>();
  auto& player = bench.AddSoundFontModule<ug_sample_player2>();
  ug_base::Connect(*feed.GetPlug(0), *player.GetPlug(ug_sample_player2::kMidiIn));
  bench.Start();
  // The status is the low byte, then the note, then velocity 100: v = 1 gives note 38 and the
  // message 0x642690. Notes are two semitones apart, so 32 voices reach 36 + 62 = 98, inside the
  // MIDI range. They are sent after Start and before the first block, at the current clock.
  for (int v = 0; v < voices; ++v) feed.Send(bench.Now(), 0x90 | (kFirstNote + 2 * v) << 8 | 100 << 16);
  // Ten untimed blocks, 5120 samples, take in the note starts, so the loop measures held notes.
  for (int block = 0; block < 10; ++block) bench.ProcessHostBlock();
  for (auto _ : state) bench.ProcessHostBlock();
  CountSampleVoices(state, voices);
}
BENCHMARK(BM_Player)->Arg(1)->Arg(8)->Arg(16)->Arg(32);

void BM_Oscillator(benchmark::State& state) {
  SoundFontBench bench(1);
  if (!bench.IsLoaded()) {
    state.SkipWithError("the reference bank is missing (scripts/setup installs it)");
    return;
  }
  auto& gate = bench.Add<engine_test::ConstantFeed>(1.0f);
  auto& pitch = bench.Add<engine_test::ConstantFeed>(0.5f);
  auto& velocity = bench.Add<engine_test::ConstantFeed>(0.8f);
  auto& oscillator = bench.AddSoundFontModule<ug_osc_sf>();
  ug_base::Connect(*gate.GetPlug(0), *oscillator.GetPlug(ug_osc_sf::kGate));
  ug_base::Connect(*pitch.GetPlug(0), *oscillator.GetPlug(ug_osc_sf::kPitch));
  ug_base::Connect(*velocity.GetPlug(0), *oscillator.GetPlug(ug_osc_sf::kVelocity));
  bench.Start();
  for (int block = 0; block < 10; ++block) bench.ProcessHostBlock();
  // Checked after the warm-up, because an oscillator that is not playing would report a cost far
  // too low.
  if (!oscillator.IsPlaying()) {
    state.SkipWithError("the oscillator is silent");
    return;
  }
  for (auto _ : state) bench.ProcessHostBlock();
  CountSampleVoices(state, 1);
}
BENCHMARK(BM_Oscillator);

}  // namespace
