/*
 * Runs small modules through the audio master block by block and checks what their handlers and
 * process routines saw. Events cut a block into spans, plug changes travel from a source to the
 * inputs it feeds, and modules without work leave the run list until something brings them back.
 * The timing tests add and connect modules first, then start the engine, then process blocks.
 * Others need no running engine and look at plug lookup, messages, or setup from a document.
 */
#include "engine/ug_base.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/midi_buffers.h"
#include "engine/uparameter.h"
#include "engine_fixture.h"

namespace engine_test {
namespace {

class ModuleBaseTest : public EngineFixture {
 protected:
  // One call of ProcessBlock(128) is then one slice, so a further cut in the recorded calls comes
  // from an event.
  void SetUp() override { Build(128); }
};

TEST_F(ModuleBaseTest, EventAtTheModuleClockIsHandledBeforeAnySample) {
  Recorder& recorder = Add<Recorder>(5);
  Start();
  recorder.Queue(0, 100, 1);
  master.ProcessBlock(128);
  EXPECT_EQ(recorder.handled, (std::vector<Recorder::Handled>{{0, 100, 1}}));
  // A call is an offset and a count. The event at 0 must not leave an empty span in front of the
  // full one.
  EXPECT_EQ(recorder.calls, (std::vector<Recorder::Call>{{0, 128}}));
}

TEST_F(ModuleBaseTest, EventAtTheSliceEndWaitsForTheNextSlice) {
  Recorder& recorder = Add<Recorder>(5);
  Start();
  // The first slice covers samples 0 to 127, so time 128 is already the first sample of the
  // second.
  recorder.Queue(128, 100, 1);
  master.ProcessBlock(128);
  EXPECT_TRUE(recorder.handled.empty());
  EXPECT_TRUE(recorder.HasEvents());
  master.ProcessBlock(128);
  EXPECT_EQ(recorder.handled, (std::vector<Recorder::Handled>{{128, 100, 1}}));
  // Offsets start again at 0 in each block, while the time of the handled event above is the
  // absolute 128.
  EXPECT_EQ(recorder.calls, (std::vector<Recorder::Call>{{0, 128}, {0, 128}}));
}

TEST_F(ModuleBaseTest, ScheduledCallRunsAtItsSample) {
  Recorder& recorder = Add<Recorder>(5);
  Start();
  recorder.ScheduleCall(40, &Recorder::Tick);
  master.ProcessBlock(128);
  EXPECT_EQ(recorder.ticks, 1);
  // The call at 40 splits the block: 40 samples before it, then 88 from offset 40, together 128.
  EXPECT_EQ(recorder.calls, (std::vector<Recorder::Call>{{0, 40}, {40, 88}}));
}

TEST_F(ModuleBaseTest, SingleChangeReadsStaticInsideTheHandlerAndStopAfter) {
  // The number given to Add is the sort order. The source has the higher one because it must run
  // before the module it feeds.
  ValueSource& source = Add<ValueSource>(10);
  Recorder& recorder = Add<Recorder>(5);
  ConnectDirect(*source.GetPlug(kSrcFloat), *recorder.GetPlug(kRecFloat));
  Start();  // Open sends every connected input one change
  master.ProcessBlock(128);
  EXPECT_EQ(recorder.states_in_handler, (std::vector<state_type>{ST_STATIC}));
  // The single change is over once handled, so the plug has to fall back to ST_STOP by itself; the
  // source sends no second change for that.
  EXPECT_EQ(recorder.GetPlug(kRecFloat)->GetState(), ST_STOP);
}

TEST_F(ModuleBaseTest, ValuesArriveByTheirDataType) {
  ValueSource& source = Add<ValueSource>(10);
  Recorder& recorder = Add<Recorder>(5);
  for (auto [from, to] : {std::pair{kSrcFloat, kRecFloat}, {kSrcEnum, kRecEnum}, {kSrcDouble, kRecDouble},
                          {kSrcBool, kRecBool}, {kSrcText, kRecText}}) {
    ConnectDirect(*source.GetPlug(from), *recorder.GetPlug(to));
  }
  Start();
  // Uses up the changes sent at the start, so that the values checked below can only come from the
  // changes at 130.
  master.ProcessBlock(128);
  source.float_value = 1.5f;
  source.enum_value = -3;
  source.double_value = 2.25;
  source.bool_value = true;
  source.text = "first";
  // Time 130 is two samples into the second block, which covers 128 to 255. The loop needs the
  // source's plug numbers to run without a gap from kSrcText to kSrcBool.
  for (int plug = kSrcText; plug <= kSrcBool; ++plug) source.GetPlug(plug)->SetState(130, ST_STATIC);
  source.text = "second";  // texts are read when the change is handled
  master.ProcessBlock(128);
  EXPECT_EQ(recorder.float_in, 1.5f);
  EXPECT_EQ(recorder.enum_in, -3);
  EXPECT_EQ(recorder.double_in, 2.25);
  EXPECT_TRUE(recorder.bool_in);
  EXPECT_EQ(recorder.text_in, "second");
  EXPECT_EQ(recorder.texts_in_handler.back(), "second");
}

TEST_F(ModuleBaseTest, StaticInputsFillOneSubBlockAndSleepUntilAnEvent) {
  ConstantSource& source = Add<ConstantSource>(10);
  source.value = 0.25f;
  Follower& follower = Add<Follower>(5);
  ConnectDirect(*source.GetPlug(0), *follower.GetPlug(0));
  Start();
  master.ProcessBlock(128);  // both fill their whole blocks
  for (int i = 0; i < 128; ++i) ASSERT_EQ(follower.out[i], 0.25f) << i;
  master.ProcessBlock(128);  // nothing left to do: both leave the run list
  EXPECT_FALSE(master.IsInRunList(source));
  EXPECT_FALSE(master.IsInRunList(follower));
  EXPECT_TRUE(follower.IsSuspended());

  // Taken before the notice, to show that it causes exactly one more state change in the follower.
  const std::size_t changes = follower.states_seen.size();
  // The notice reaches the sleeping source, whose change in turn wakes the follower. Both happen
  // within the next block and from its first sample, as all 128 outputs read 0.5.
  source.PostUiNotify(2, 500);
  master.ProcessBlock(128);
  EXPECT_TRUE(master.IsInRunList(follower));
  for (int i = 0; i < 128; ++i) ASSERT_EQ(follower.out[i], 0.5f) << i;
  EXPECT_EQ(follower.states_seen.size(), changes + 1);
  EXPECT_EQ(follower.states_seen.back(), ST_STATIC);
}

TEST_F(ModuleBaseTest, StreamingInputChoosesTheStreamingRoutine) {
  StreamingSource& source = Add<StreamingSource>(10);
  Follower& follower = Add<Follower>(5);
  ConnectDirect(*source.GetPlug(0), *follower.GetPlug(0));
  Start();
  // With a static input the follower would have left the run list by the second block, so three
  // blocks show that a streaming input keeps it there.
  for (int block = 0; block < 3; ++block) master.ProcessBlock(128);
  EXPECT_TRUE(master.IsInRunList(follower));
  EXPECT_EQ(follower.states_seen.back(), ST_RUN);
  EXPECT_EQ(follower.out[5], source.out[5]);
}

TEST_F(ModuleBaseTest, SleepAndWakeFollowTheFlags) {
  Recorder& never_sleeps = Add<Recorder>(5);
  Recorder& plain = Add<Recorder>(4);
  never_sleeps.SetFlags(never_sleeps.GetFlags() | ug_flags::kNeverSleeps);
  Start();
  // The flag makes Sleep do nothing at all: the module stays in the run list and is not marked
  // asleep either.
  never_sleeps.Sleep();
  EXPECT_TRUE(master.IsInRunList(never_sleeps));
  EXPECT_FALSE(never_sleeps.HasFlag(ug_flags::kAsleep));

  plain.Wake(0);  // not asleep: nothing
  EXPECT_TRUE(master.IsInRunList(plain));
  // Suspended and asleep are separate states. Wake ends only the sleep, so a module that was also
  // suspended still waits for an event.
  plain.Suspend();
  plain.Sleep();
  master.ProcessBlock(128);
  plain.Wake(0);  // suspended with an empty queue: stays out until its next event
  EXPECT_FALSE(plain.HasFlag(ug_flags::kAsleep));
  EXPECT_FALSE(master.IsInRunList(plain));
  // Waking moves the clock on to 128 although the module processed none of that block; otherwise
  // its later events would be timed from an old clock.
  EXPECT_EQ(plain.GetSampleClock(), 128u);
  // Queueing alone brings the module back, before another block is processed.
  plain.Queue(200, 100);
  EXPECT_TRUE(master.IsInRunList(plain));
}

TEST_F(ModuleBaseTest, AwakeModuleWokenFromVoiceSleepRejoins) {
  Recorder& recorder = Add<Recorder>(5);
  Start();
  // Asleep but not suspended, unlike the module in the test before, so Wake alone is enough to
  // rejoin the run list.
  recorder.Sleep();
  master.ProcessBlock(128);
  EXPECT_FALSE(master.IsInRunList(recorder));
  recorder.Wake(0);
  EXPECT_TRUE(master.IsInRunList(recorder));
  EXPECT_EQ(recorder.GetSampleClock(), 128u);
}

TEST_F(ModuleBaseTest, PlugsAreFoundByIndexAndExactDeclaredName) {
  Recorder& recorder = Add<Recorder>(5);
  EXPECT_EQ(recorder.GetPlugByName("Float"), recorder.GetPlug(kRecFloat));
  EXPECT_EQ(recorder.GetPlugByName("float"), nullptr);
  EXPECT_EQ(recorder.GetPlugByName("Missing"), nullptr);
  EXPECT_EQ(recorder.GetPlug(-1), nullptr);
  EXPECT_EQ(recorder.GetPlug(recorder.GetPlugCount()), nullptr);
  // A plug index out of range is answered with ST_STOP and 0.0 instead of a failure, in line with
  // the null pointer from GetPlug.
  EXPECT_EQ(recorder.GetPlugState(recorder.GetPlugCount()), ST_STOP);
  EXPECT_EQ(recorder.GetPlugSample(-1), 0.0f);
  EXPECT_EQ(recorder.GetPlug(kRecDouble)->GetIndex(), kRecDouble);
  EXPECT_EQ(recorder.GetAudioInputCount(), 1);
  EXPECT_EQ(recorder.GetAudioOutputCount(), 1);
}

TEST_F(ModuleBaseTest, MessagesCarryTheTitleAndAreNotRepeatedWhenOnce) {
  Recorder& recorder = Add<Recorder>(5);
  recorder.ShowMessage("File open error", true);
  // Dropped, because the flag asks for the same text to be shown once. The calls without the flag
  // below are both shown.
  recorder.ShowMessage("File open error", true);
  FakeDocument document("Osc 1", &master);
  // Takes its title from the document, while the recorder without one above is named by its class.
  Recorder titled;
  titled.SetupFromDocument(document);
  titled.ShowMessage("boom");
  titled.ShowMessage("boom");
  EXPECT_EQ(app.messages, (std::vector<std::string>{"engine_test::Recorder : File open error",
                                                     "Osc 1 : boom", "Osc 1 : boom"}));
}

TEST_F(ModuleBaseTest, CloneIsLinkedAndFlaggedButNotOpenOrAsleep) {
  Recorder& recorder = Add<Recorder>(37);
  Start();
  // Puts the asleep flag on the original, so that the comparison below proves the clone loses it
  // along with the open flag.
  recorder.Sleep();
  const int flags_before = recorder.GetFlags();
  ASSERT_NE(flags_before & ug_flags::kOpen, 0);
  std::unique_ptr<ug_base> clone = recorder.Clone();
  std::unique_ptr<ug_base> second = recorder.Clone();
  EXPECT_EQ(clone->GetFlags(), (flags_before & ~(ug_flags::kOpen | ug_flags::kAsleep)) | ug_flags::kClone);
  EXPECT_EQ(clone->GetSortOrder(), 37);
  EXPECT_EQ(clone->GetPlugCount(), recorder.GetPlugCount());
  EXPECT_EQ(clone->GetParent(), recorder.GetParent());
  // Each clone writes to an output buffer of its own; with a shared one, clones would overwrite
  // each other's samples.
  EXPECT_NE(clone->GetPlug(kRecAudioOut)->GetSampleBlock(), recorder.GetPlug(kRecAudioOut)->GetSampleBlock());
  // A new clone is linked directly behind the original, so the list runs from the original to the
  // second clone and then the first.
  EXPECT_EQ(recorder.GetNextClone(), second.get());
  EXPECT_EQ(second->GetNextClone(), clone.get());
}

TEST_F(ModuleBaseTest, MidiInputKeepsItsChannelAndSystemMessages) {
  Recorder& recorder = Add<Recorder>(5);
  Start();
  midi_output ring;
  midi_input reader(&ring);
  // The status byte is lowest, then the two data bytes: 0x90, 60 and 100 pack to 0x643C90.
  ring.Write({10, 0, 0x90 | (60 << 8) | (100 << 16)});  // note on, channel 1
  ring.Write({12, 0, 0x91 | (61 << 8)});                // channel 2
  ring.Write({14, 0, 0xF8});                            // clock
  // The 0 selects the first channel, so 0x91 is left out. In 0xF8 the low four bits are no
  // channel, so the clock passes.
  recorder.QueueMidiInput(reader, 0, 77);
  // The reader is emptied completely, including the message for the other channel that was not
  // queued.
  EXPECT_TRUE(reader.IsEmpty());
  master.ProcessBlock(128);
  EXPECT_EQ(recorder.handled, (std::vector<Recorder::Handled>{{10, UET_MIDI, 0x90 | (60 << 8) | (100 << 16)},
                                                              {14, UET_MIDI, 0xF8}}));
}

TEST_F(ModuleBaseTest, GuiUpdateIsQueuedOnceUntilRefreshed) {
  FakeDocument document("Meter", &master);
  Recorder recorder;
  recorder.SetupFromDocument(document);
  recorder.RequestGuiUpdate();
  recorder.RequestGuiUpdate();
  EXPECT_EQ(app.refreshes.size(), 1u);
  // Stands for the window having done its refresh. Until then further requests add nothing, and
  // afterwards the next one is queued again.
  document.ClearRefreshQueued();
  recorder.RequestGuiUpdate();
  EXPECT_EQ(app.refreshes.size(), 2u);
}

// A damaged list: out of order, a repeat, a GUI link, a plug past the declarations and none for
// "Double". The engine plugs still follow the declarations, each taking its first document plug.
TEST_F(ModuleBaseTest, PlugsFollowTheDeclarationsWhateverTheDocumentHolds) {
  FakeDocument document("Mixer", &master);
  const auto plug = [](int flags, plug_direction direction, plug_datatype datatype, int index, std::string value) {
    return DocumentPlugView{flags, direction, datatype, index, false, true, std::move(value)};
  };
  document.plugs = {
      plug(0, DR_IN, PT_FLOAT, kRecFloat, "1.5"),
      plug(0, DR_IN, PT_AUDIO, kRecAudioIn, "2"),
      plug(0, DR_IN, PT_FLOAT, kRecFloat, "9"),                            // a repeat
      plug(io_flags::kNoEnginePlug, DR_IN, PT_FLOAT, kRecText, "9"),       // a GUI link
      plug(0, DR_IN, PT_FLOAT, 42, "9"),                                   // no such declaration
      plug(0, DR_IN, PT_TEXT, kRecText, "words"),
      plug(0, DR_PARAMETER, PT_ENUM, kRecEnum, "2"),
      plug(0, DR_IN, PT_BOOL, kRecBool, "1"),
      plug(0, DR_OUT, PT_AUDIO, kRecAudioOut, ""),
  };
  auto owned = std::make_unique<Recorder>();
  // Taken before the move, which leaves the owning pointer empty.
  Recorder& recorder = *owned;
  root->AddChild(std::move(owned), 5);
  recorder.SetupFromDocument(document);
  ASSERT_EQ(recorder.GetPlugCount(), kRecAudioOut + 1);
  for (int i = 0; i < recorder.GetPlugCount(); ++i) EXPECT_EQ(recorder.GetPlug(i)->GetDeclarationIndex(), i);
  EXPECT_EQ(recorder.GetPlug(kRecFloat)->GetDatatype(), PT_FLOAT);
  EXPECT_EQ(recorder.GetPlug(kRecAudioOut)->GetDirection(), DR_OUT);

  recorder.ApplyDocumentValues();
  EXPECT_EQ(recorder.float_in, 1.5f) << "the first plug of the declaration";
  EXPECT_EQ(recorder.text_in, "words");
  EXPECT_EQ(recorder.double_in, 0.0) << "the declaration's default";
  // The input missing from the document still gets a connector, which carries the declaration's
  // default.
  EXPECT_TRUE(recorder.GetPlug(kRecDouble)->HasConnectors());
  ASSERT_NE(recorder.GetPlug(kRecAudioIn)->GetSampleBlock(), nullptr);
  // Audio values in a document are ten times the sample value, so "2" becomes 0.2.
  EXPECT_FLOAT_EQ(recorder.GetPlug(kRecAudioIn)->GetSampleBlock()->GetSample(0), 0.2f);
  EXPECT_FALSE(recorder.GetPlug(kRecAudioOut)->HasConnectors());
}

}  // namespace
}  // namespace engine_test
