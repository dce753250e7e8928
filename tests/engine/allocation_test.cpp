// Steady-state processing of a small engine allocates nothing. This program counts allocations
// (support/allocation_counter.cpp replaces the global allocation functions).
#include <gtest/gtest.h>

#include "engine/midi_buffers.h"
#include "engine_fixture.h"
#include "support/allocation_counter.h"
#include "voice_patch.h"

namespace engine_test {
namespace {

// Every 50 samples: a timer call that writes a note to its MIDI output and wakes the readers.
class Ticker : public ug_base {
 public:
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<Ticker>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override {
    declarations.emplace_back(&midi_out, "MIDI Out", DR_OUT, PT_MIDI, "", "", 0, "");
  }
  void Open() override {
    ug_base::Open();
    ScheduleCall(GetSampleClock(), &Ticker::Tick);
  }
  void Tick() {
    midi_out.Write({GetSampleClock(), 0, 0x90 | (60 << 8) | (100 << 16)});
    GetPlug(0)->ResumeDestinations();
    ScheduleCall(GetSampleClock() + 50, &Ticker::Tick);
  }
  midi_output midi_out;
};

// Turns its MIDI input into events, asks for the host's time and goes to sleep when idle.
class MidiReader : public ug_base {
 public:
  MidiReader() { SetProcessRoutine(&MidiReader::Read); }
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<MidiReader>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override {
    declarations.emplace_back(&midi_in, "MIDI In", DR_IN, PT_MIDI, "", "", 0, "");
  }
  void HandleEvent(ug_event& event) override {
    if (event.type == UET_MIDI) ++notes;
    ug_base::HandleEvent(event);
  }
  midi_input midi_in;
  int notes = 0;

 private:
  void Read(int, int) {
    QueueMidiInput(midi_in, -1, 0);
    if (GetAudioMaster()->GetTimeInfo(time_info_flags::kPpqPosValid) == nullptr) ++notes;
    if (!HasEvents()) Suspend();
  }
};

// A float input set from text, as a panel edit does it.
class FloatSink : public ug_base {
 public:
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<FloatSink>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override {
    declarations.emplace_back(&value, "Value", DR_IN, PT_FLOAT, "0", "", 0, "");
  }
  float value = 0.0f;
};

// Its Open does nothing, so it never joins the run list and never runs.
class NeverOpens : public ug_base {
 public:
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<NeverOpens>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override {
    declarations.emplace_back(nullptr, "In", DR_IN, PT_AUDIO, "0", "", 0, "", &in);
  }
  void Open() override {}
  float* in = nullptr;
};

class AllocationTest : public EngineFixture {};

TEST_F(AllocationTest, SteadyStateProcessingAllocatesNothing) {
  app.has_time_info = true;
  app.time_info.tempo = 120.0;
  Build(256);
  ConstantSource& constant = Add<ConstantSource>(20);
  Follower& held = Add<Follower>(10);
  StreamingSource& streaming = Add<StreamingSource>(20);
  Follower& copied = Add<Follower>(10);
  FloatSink& sink = Add<FloatSink>(5);
  Ticker& ticker = Add<Ticker>(30);
  MidiReader& reader = Add<MidiReader>(4);
  ConnectDirect(*constant.GetPlug(0), *held.GetPlug(0));
  ConnectDirect(*streaming.GetPlug(0), *copied.GetPlug(0));
  ConnectDirect(*ticker.GetPlug(0), *reader.GetPlug(0));
  sink.GetPlug(0)->SetValueFromText("1");
  Start();

  const auto run = [&](int blocks) {
    for (int block = 0; block < blocks; ++block) {
      constant.PostUiNotify(2, block);                                       // a panel change
      sink.GetPlug(0)->SetValueFromText(block % 2 ? "2" : "3");   // a value edit
      master.ProcessBlock(block % 3 == 0 ? 100 : 256);
    }
  };
  run(50);  // warm up
  // The stand-ins' own records are not the engine's.
  held.states_seen.reserve(4096);
  copied.states_seen.reserve(4096);
  EXPECT_EQ(CountAllocations([&] { run(2000); }), 0);
  EXPECT_GT(reader.notes, 0);
  EXPECT_EQ(sink.value, 2.0f);
}

// A minute of 256-sample blocks at 48 kHz: a control dragged on every block feeds a module that
// never opened and one whose voice sleeps for good, and the panel, the program and a MIDI
// controller keep sending them their changes.
TEST_F(AllocationTest, EventsForModulesThatDoNotRunAllocateNothing) {
  constexpr int kHostBlock = 256;
  const int blocks_per_minute = static_cast<int>(app.sample_rate) * 60 / kHostBlock;
  Build(kHostBlock);
  ConstantSource& dragged = Add<ConstantSource>(20);
  NeverOpens& never_opens = Add<NeverOpens>(10);
  Follower& asleep = Add<Follower>(10);
  ConnectDirect(*dragged.GetPlug(0), *never_opens.GetPlug(0));
  ConnectDirect(*dragged.GetPlug(0), *asleep.GetPlug(0));
  Start();
  master.ProcessBlock(kHostBlock);
  asleep.Sleep();

  const auto run = [&](int blocks) {
    for (int block = 0; block < blocks; ++block) {
      dragged.PostUiNotify(2, block % 1000);
      for (ug_base* module : {static_cast<ug_base*>(&never_opens), static_cast<ug_base*>(&asleep)}) {
        module->PostUiNotify(5, 0);
        module->ScheduleProgramChange(master.GetEngineClock(), block % 128);
        module->AddEvent(master.NewEvent(master.GetEngineClock(), UET_CONTROLLER, 7, block), true);
      }
      master.ProcessBlock(kHostBlock);
    }
  };
  run(100);  // warm up
  const std::size_t in_use = master.GetEventPool().GetInUse();
  EXPECT_EQ(CountAllocations([&] { run(blocks_per_minute); }), 0);
  EXPECT_LE(master.GetEventPool().GetInUse(), in_use);
  EXPECT_TRUE(asleep.HasFlag(ug_flags::kAsleep));
  EXPECT_FALSE(master.IsInRunList(never_opens));
}

class VoiceAllocationTest : public VoicePatch {};

// Notes on, stolen, released, cut and held by the pedal, voices put to sleep and woken: with the
// pool made at the build, none of it allocates.
TEST_F(VoiceAllocationTest, PlayingVoicesAllocatesNothing) {
  BuildPatch(4, 40);
  out->recording = false;
  source->record->notes.reserve(1 << 16);
  source->record->suspends.reserve(1 << 16);
  Start();
  const auto play = [&](int blocks) {
    for (int block = 0; block < blocks; ++block) {
      const sample_clock now = master.GetEngineClock();
      const int note = 60 + block % 7;
      root->NoteOn(now + 3, 0, note, 100, -1);
      if (block % 3 == 0) root->SustainNote(0, note);
      if (block % 5 == 0) root->ReleaseSustained(now + 9, 0);
      root->NoteOff(now + 20, 0, 60 + (block + 4) % 7, 0);
      // Pauses long enough for the voices to fall asleep.
      master.ProcessBlock(kHostBlock);
      if (block % 16 == 15) {
        root->NoteOff(master.GetEngineClock(), 0, 0x8000, 0);
        for (int rest = 0; rest < 8; ++rest) master.ProcessBlock(kHostBlock);
      }
    }
  };
  play(64);  // warm up
  const std::size_t suspends_before = Suspends().size();
  EXPECT_EQ(CountAllocations([&] { play(512); }), 0);
  EXPECT_EQ(root->GetVoiceCount(), 4);
  EXPECT_GT(Suspends().size(), suspends_before);
}

}  // namespace
}  // namespace engine_test
