/*
 * Builds a synthesiser voice patch straight on the engine and plays it: MIDI becomes pitch, gate
 * and velocity, two oscillators are mixed into a filter, and an amplifier and a panner lead to one
 * shared sink. The constructor wires the modules, sets their values, creates the voices and starts
 * the master, so a finished object is ready for notes. Messages are queued against the engine
 * clock and take effect as host blocks are processed. The sink's peak and the count of sleeping
 * voices then show what the patch did.
 */
#include "engine_voice.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/voice.h"
#include "modules/midi/ug_midi_to_cv.h"
#include "modules/signal/ug_envelope.h"
#include "modules/signal/ug_filter_sv.h"
#include "modules/signal/ug_math_base.h"
#include "modules/signal/ug_oscillator2.h"
#include "modules/signal/ug_pan.h"
#include "modules/signal/ug_vca.h"
#include "support/real_container_setup.h"

namespace voice_bench {

// Shared by the voices, as a plug-in's output is: it reads what reaches it.
class StereoSink : public ug_base {
 public:
  StereoSink() {
    SetFlags(ug_flags::kVoiceBarrier);
    SetProcessRoutine(&StereoSink::Read);
  }
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<StereoSink>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override {
    declarations.emplace_back(nullptr, "Left", DR_IN, PT_AUDIO, "0", "", 0, "", &left_);
    declarations.emplace_back(nullptr, "Right", DR_IN, PT_AUDIO, "0", "", 0, "", &right_);
  }
  float GetPeak() const { return peak_; }

 private:
  void Read(int offset, int count) {
    // The peak is the highest signed sum of both channels since the sink was made. It starts at 0
    // and is not reset between blocks, so negative sums leave it alone.
    for (int i = offset; i < offset + count; ++i) peak_ = std::max(peak_, left_[i] + right_[i]);
  }
  float* left_ = nullptr;
  float* right_ = nullptr;
  float peak_ = 0.0f;
};

namespace {

using engine_test::AddToContainer;
using engine_test::FixValues;

void Connect(ug_base& source, const char* output, ug_base& destination, const char* input) {
  ug_base::Connect(*source.GetPlugByName(output), *destination.GetPlugByName(input));
}

}  // namespace

EngineVoicePatch::EngineVoicePatch(int voices, int host_block_size)
    : voices_(voices), host_block_size_(host_block_size) {
  app_.sample_rate = kSampleRate;
  master_.SetSubBlockSize(host_block_size);
  root_ = std::make_unique<ug_container>();
  root_->SetAudioMaster(&master_);
  // The plugs have to exist before the polyphony is written, since the next line stores through
  // the plug's own value pointer.
  root_->BuildDeclaredPlugs();
  *static_cast<short*>(root_->GetPlug(ug_container::kPolyphony)->GetValuePtr()) = static_cast<short>(voices);

  midi_ = &AddToContainer<engine_test::MidiFeed>(*root_, master_);
  auto& keys = AddToContainer<ug_midi_to_cv>(*root_, master_);
  auto& vibrato = AddToContainer<ug_oscillator2>(*root_, master_);
  auto& depth = AddToContainer<ug_multiplier>(*root_, master_);
  auto& saw = AddToContainer<ug_oscillator2>(*root_, master_);
  auto& pulse = AddToContainer<ug_oscillator2>(*root_, master_);
  auto& filter_env = AddToContainer<ug_adsr>(*root_, master_);
  auto& filter = AddToContainer<ug_filter_sv>(*root_, master_);
  auto& amp_env = AddToContainer<ug_adsr>(*root_, master_);
  auto& vca = AddToContainer<ug_vca>(*root_, master_);
  auto& pan = AddToContainer<ug_pan>(*root_, master_);
  auto& sink = AddToContainer<StereoSink>(*root_, master_);
  sink_ = &sink;

  Connect(*midi_, "MIDI Out", keys, "MIDI In");
  Connect(vibrato, "Audio Out", depth, "Input 1");
  Connect(keys, "Pitch", saw, "Pitch");
  Connect(depth, "Output", saw, "Pitch");  // a second source: an adder sums them
  Connect(keys, "Pitch", pulse, "Pitch");
  Connect(saw, "Audio Out", filter, "Signal");
  // A second source on this input too, so the filter gets the sum of saw and pulse.
  Connect(pulse, "Audio Out", filter, "Signal");
  Connect(keys, "Gate", filter_env, "Gate");
  // The envelope drives the filter's pitch input, so each note sweeps the filter apart from its
  // loudness, which the second envelope shapes.
  Connect(filter_env, "Signal Out", filter, "Pitch");
  Connect(keys, "Gate", amp_env, "Gate");
  Connect(filter, "Low Pass", vca, "Signal");
  Connect(amp_env, "Signal Out", vca, "Volume");
  Connect(vca, "Output", pan, "Input");
  Connect(keys, "Velocity", pan, "Volume");
  Connect(pan, "Left Out", sink, "Left");
  Connect(pan, "Right Out", sink, "Right");

  FixValues(keys);
  FixValues(vibrato, {{"Waveform", "0"}, {"Pitch", "-1.46"}});  // about 5 Hz
  FixValues(depth, {{"Input 2", "0.2"}});                      // +-0.1 V
  FixValues(saw, {{"Waveform", "1"}});
  FixValues(pulse, {{"Waveform", "4"}, {"Pulse Width", "3"}});
  FixValues(filter_env, {{"Attack", "1"}, {"Decay", "5"}, {"Sustain", "5"}, {"Release", "3"}, {"Overall Level", "7"}});
  FixValues(filter, {{"Resonance", "6"}});
  FixValues(amp_env, {{"Attack", "0"}, {"Decay", "4"}, {"Sustain", "8"}, {"Release", "2"}});
  FixValues(vca);
  FixValues(pan, {{"Pan", "-1"}});

  // Every connection and value is in place before this point. The voices are created from the
  // built and sorted graph, and only then does the master start on it.
  root_->BuildVoices();
  root_->SortModules();
  root_->CreateVoices();
  master_.Start(*root_);
  master_.SetRunning(true);
}

// Stops the master first, then frees the modules while master_ is still alive, because the
// container was given a pointer to it.
EngineVoicePatch::~EngineVoicePatch() {
  master_.SetRunning(false);
  root_.reset();
}

// Packs the message with the status in the low byte and the data bytes above it: 0x90, 60, 100
// gives 0x643C90. Each part must fit its byte, or it would run into the next. The offset counts
// samples from the current engine clock.
void EngineVoicePatch::SendAt(int offset, int status, int data1, int data2) {
  midi_->Send(master_.GetEngineClock() + static_cast<sample_clock>(offset), status | data1 << 8 | data2 << 16);
}

// One note per voice, two semitones apart, so no key repeats: with 4 voices the last is kFirstNote
// + 6.
void EngineVoicePatch::HoldNotes() {
  for (int v = 0; v < voices_; ++v) Send(0x90, kFirstNote + 2 * v, kVelocity);
}

// Releases the same keys as HoldNotes and processes blocks until the voices sleep. It gives up
// after 2000 blocks, which is 512000 samples at a block size of 256, and then returns false. The
// count is checked before each block, so if all voices already sleep it returns true without
// processing the note-offs just sent.
bool EngineVoicePatch::ReleaseUntilAsleep() {
  for (int v = 0; v < voices_; ++v) Send(0x80, kFirstNote + 2 * v, 0);
  for (int block = 0; block < 2000 && CountAsleep() < voices_; ++block) ProcessHostBlock();
  return CountAsleep() == voices_;
}

void EngineVoicePatch::ProcessHostBlock() { master_.ProcessBlock(host_block_size_); }

float EngineVoicePatch::Peak() const { return sink_->GetPeak(); }

int EngineVoicePatch::CountAsleep() const {
  int asleep = 0;
  for (int v = 0; v < root_->GetVoiceCount(); ++v) asleep += root_->GetVoiceAt(v).IsAsleep() ? 1 : 0;
  return asleep;
}

}  // namespace voice_bench
