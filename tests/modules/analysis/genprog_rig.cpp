/*
 * Builds a small engine patch by hand and plays it in blocks of at most 64 samples. The rig's
 * constructor makes the panel first, lets it create the engine half, then wires instruments,
 * trigger and probes by plug number. The trigger's notes reach each instrument as MIDI, its sound
 * function turns time and note state into samples, and those feed the module under test. The
 * engine starts at the first run, so a test can still change the rig after building it.
 */
#include "genprog_rig.h"

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <tuple>

#include "document/plug.h"
#include "support/real_container_setup.h"

namespace genprog_test {

Sound Silence() {
  return [](sample_clock, sample_clock, bool) { return 0.0f; };
}

// The phase follows engine time and ignores notes, so recordings begun at different times catch
// different phases.
Sound SteadySine(double frequency, double amplitude, double rate) {
  return [=](sample_clock now, sample_clock, bool) {
    return static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * frequency * static_cast<double>(now) / rate));
  };
}

// The phase counts from the note on, so two notes sound alike whenever each begins: at now == on
// the sample is 0.
Sound NoteTone(double frequency, double amplitude, double rate) {
  return [=](sample_clock now, sample_clock on, bool held) {
    const double phase = 2.0 * std::numbers::pi * frequency * static_cast<double>(now - on) / rate;
    return held ? static_cast<float>(amplitude * std::sin(phase)) : 0.0f;
  };
}

TestInstrument::TestInstrument(Sound sound) : sound_(std::move(sound)) { SetProcessRoutine(&TestInstrument::Play); }

// The order here sets the plug numbers used elsewhere: 0 is the MIDI input, 1 the audio output.
void TestInstrument::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(&in_, "MIDI In", DR_IN, PT_MIDI, "0", "", 0, "");
  declarations.emplace_back(nullptr, "Audio Out", DR_OUT, PT_AUDIO, "", "", 0, "", &out_);
}

void TestInstrument::Open() {
  ug_base::Open();
  SetPlugState(1, GetSampleClock(), ST_RUN);
}

void TestInstrument::Play(int offset, int count) {
  for (int i = 0; i < count; ++i) {
    const sample_clock now = GetSampleClock() + i;
    // A loop, since several events may share one sample; events later than now stay queued for
    // their own sample.
    while (!in_.IsEmpty() && in_.Peek().time <= now) {
      const midi_event event = in_.Read();
      // Drops the channel: 0x93 & 0xF0 is 0x90.
      const int status = event.message & 0xF0;
      if (status == 0x90) {
        held_ = true;
        on_ = event.time;
      } else if (status == 0x80) {
        held_ = false;
      }
    }
    out_[offset + i] = sound_(now, on_, held_);
  }
}

GenProgRig::GenProgRig(RigOptions options) {
  application.sample_rate = options.sample_rate;
  master.SetSubBlockSize(kBlock);
  container = panel_test::DocumentContainer(document);
  panel = &panel_test::AddDocumentModule<Ctl_GenProg>(*container, "GenProg");
  panel->GetPlug("Mode")->SetValueText(options.mode);
  CUG& synth = panel_test::AddDocumentModule<CUG>(*container, "Inverter");
  // A constructor can't use ASSERT, so a refused line throws and fails the test at once.
  if (container->Connect(synth.GetPlug("Signal Out"), panel->GetPlug("Clone")) == nullptr) {
    throw std::logic_error("no line to \"Clone\"");
  }
  root->SetAudioMaster(&master);
  root->BuildDeclaredPlugs();
  genprog = dynamic_cast<ug_genprog*>(&root->AddChild(panel->CreateEngineObject()));
  original = &engine_test::AddToContainer<TestInstrument>(*root, master, std::move(options.original));
  clone = &engine_test::AddToContainer<TestInstrument>(*root, master, std::move(options.clone));
  ug_base::Connect(*original->GetPlug(1), *genprog->GetPlug(ug_genprog::kOriginal));
  ug_base::Connect(*clone->GetPlug(1), *genprog->GetPlug(ug_genprog::kClone));
  genprog->ApplyDocumentValues();
  // Without the trigger its pointer and both probe pointers stay null, and the instruments get no
  // notes.
  if (!options.trigger) return;
  trigger = &engine_test::AddToContainer<ug_genprog_trigger>(*root, master);
  original_notes = &engine_test::AddToContainer<engine_test::MidiProbe>(*root, master);
  clone_notes = &engine_test::AddToContainer<engine_test::MidiProbe>(*root, master);
  // Each output goes to its instrument and a probe, so the probe records the events the instrument
  // plays.
  for (const auto& [output, instrument, probe] :
       {std::tuple{ug_genprog_trigger::kOriginalOut, original, original_notes},
        std::tuple{ug_genprog_trigger::kCloneOut, clone, clone_notes}}) {
    ug_base::Connect(*trigger->GetPlug(output), *instrument->GetPlug(0));
    ug_base::Connect(*trigger->GetPlug(output), *probe->GetPlug(0));
  }
}

GenProgRig::~GenProgRig() {
  master.SetRunning(false);
  root.reset();
}

// The last call takes the remainder: Run(100) makes calls of 64 and 36.
void GenProgRig::Run(sample_clock samples) {
  for (sample_clock done = 0; done < samples; done += kBlock) {
    RunCall(static_cast<int>(std::min<sample_clock>(samples - done, kBlock)));
  }
}

void GenProgRig::RunCall(int samples) {
  if (!started_) {
    engine_test::StartContainer(*root, master);
    started_ = true;
  }
  master.ProcessBlock(samples);
}

std::vector<sample_clock> NoteOns(const engine_test::MidiProbe& probe) {
  std::vector<sample_clock> times;
  for (const midi_event& event : probe.GetEvents()) {
    if ((event.message & 0xF0) == 0x90) times.push_back(event.time);
  }
  return times;
}

}  // namespace genprog_test
