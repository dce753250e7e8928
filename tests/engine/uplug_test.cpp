/*
 * Drives plugs through small graphs of modules and checks what arrives at the other end. State
 * tests set a state on an output and count the events queued at its readers, without processing a
 * block. Value tests set text on a plug: before Start the value shows in the module at once, while
 * an edit made afterwards shows once the next ProcessBlock has run. The remaining tests cover what
 * counts as connected, the way through a container's plugs, types that differ, and MIDI read by
 * two modules from one writer.
 */
#include "engine/uplug.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/midi_buffers.h"
#include "engine/uparameter.h"
#include "engine/usamp_block.h"
#include "engine_fixture.h"

namespace engine_test {
namespace {

// Counts the events still waiting; the processor is const here, so counting takes none off the
// queue.
std::size_t QueueLength(const EventProcessor& processor) {
  std::size_t length = 0;
  processor.VisitEvents([&length](const ug_event&) { ++length; });
  return length;
}

class PlugTest : public EngineFixture {
 protected:
  void SetUp() override { Build(128); }
};

TEST_F(PlugTest, RepeatedSingleChangeOnAnAudioOutputIsSentOncePerTime) {
  ConstantSource& source = Add<ConstantSource>(10);
  Recorder& first = Add<Recorder>(5);
  Recorder& second = Add<Recorder>(4);
  UPlug& out = *source.GetPlug(0);
  ConnectDirect(out, *first.GetPlug(kRecAudioIn));
  ConnectDirect(out, *second.GetPlug(kRecAudioIn));
  // The first change puts one event in both queues; the repeat with the same time and state adds
  // nothing.
  out.SetState(5, ST_STATIC);
  out.SetState(5, ST_STATIC);
  EXPECT_EQ(QueueLength(first), 1u);
  EXPECT_EQ(QueueLength(second), 1u);
  // ST_STATIC does not stay behind as the output's state: once sent, the output reads as ST_STOP.
  EXPECT_EQ(out.GetState(), ST_STOP);
  // The state is the same but the time is later, so this is a new change and goes out.
  out.SetState(6, ST_STATIC);
  EXPECT_EQ(QueueLength(first), 2u);
}

TEST_F(PlugTest, RunningAgainSendsNothing) {
  StreamingSource& source = Add<StreamingSource>(10);
  Recorder& recorder = Add<Recorder>(5);
  UPlug& out = *source.GetPlug(0);
  ConnectDirect(out, *recorder.GetPlug(kRecAudioIn));
  out.SetState(0, ST_RUN);
  // ST_RUN does stay as the output's state, so repeating it adds no event even at a later time.
  out.SetState(2, ST_RUN);
  EXPECT_EQ(QueueLength(recorder), 1u);
  EXPECT_EQ(out.GetState(), ST_RUN);
  // Leaving ST_RUN, a single change is sent even at the time of the last one.
  out.SetState(0, ST_STATIC);
  EXPECT_EQ(QueueLength(recorder), 2u);
}

TEST_F(PlugTest, AudioOutputSetFromTextHoldsTheValueAndSendsIt) {
  Recorder& recorder = Add<Recorder>(10);
  Follower& follower = Add<Follower>(5);
  ConnectDirect(*recorder.GetPlug(kRecAudioOut), *follower.GetPlug(0));
  Start();
  master.ProcessBlock(128);
  // Counted after a first block, so that changes seen at the start stay out of the comparison.
  const std::size_t changes = follower.states_seen.size();
  recorder.GetPlug(kRecAudioOut)->SetValueFromText("5");
  master.ProcessBlock(128);
  EXPECT_EQ(follower.states_seen.size(), changes + 1);
  EXPECT_FALSE(recorder.GetPlug(kRecAudioOut)->HasFlag(plug_flags::kValueFromText));
  // Text on an audio plug is scaled by a tenth: "5" fills the buffer with 0.5.
  for (int i = 0; i < 128; ++i) ASSERT_FLOAT_EQ(follower.out[i], 0.5f) << i;
}

TEST_F(PlugTest, UnconnectedInputGetsOneFixedValueThatLaterEditsChange) {
  Recorder& recorder = Add<Recorder>(5);
  UPlug& input = *recorder.GetPlug(kRecFloat);
  input.SetValueFromText("1.5");
  EXPECT_EQ(recorder.float_in, 1.5f);
  EXPECT_TRUE(input.HasConnectors());
  // The feed from the IO module is a connector, yet IsConnected answers false for it.
  EXPECT_FALSE(input.IsConnected());
  ug_base& io_module = root->GetIOModule();
  ASSERT_EQ(io_module.GetPlugCount(), 1);
  EXPECT_EQ(io_module.GetPlug(0)->GetParameterTarget(), &input);

  Start();
  master.ProcessBlock(128);
  input.SetValueFromText("2.5");  // while running: through the ring to the IO module
  EXPECT_EQ(recorder.float_in, 1.5f);
  master.ProcessBlock(128);
  EXPECT_EQ(recorder.float_in, 2.5f);
  // The edit went through the input's existing plug on the IO module; a plug added per edit would
  // make this 2.
  EXPECT_EQ(io_module.GetPlugCount(), 1);
}

// Each data type's edit is held for the audio thread, which takes it as the next block begins.
TEST_F(PlugTest, FixedValuesEditedWhileRunningArriveWholeAtTheNextBlock) {
  Recorder& recorder = Add<Recorder>(5);
  const std::vector<std::pair<int, const char*>> edits = {{kRecText, "a text longer than the first"},
                                                          {kRecFloat, "2.5"},
                                                          {kRecEnum, "70000"},
                                                          {kRecDouble, "0.1"},
                                                          {kRecBool, "0"},
                                                          {kRecAudioIn, "5"}};
  // These inputs get a fixed value before Start, so the texts set later are edits of values
  // already in place.
  for (const auto& [plug, text] : edits) recorder.GetPlug(plug)->SetValueFromText("1");
  Start();
  master.ProcessBlock(128);
  for (const auto& [plug, text] : edits) recorder.GetPlug(plug)->SetValueFromText(text);
  EXPECT_EQ(recorder.text_in, "1");
  EXPECT_FLOAT_EQ(recorder.audio_in[0], 0.1f);

  master.ProcessBlock(128);
  EXPECT_EQ(recorder.text_in, "a text longer than the first");
  EXPECT_EQ(recorder.float_in, 2.5f);
  // 70000 does not fit a 16-bit short and keeps its low 16 bits: 70000 - 65536 = 4464.
  EXPECT_EQ(recorder.enum_in, static_cast<short>(70000 - 65536));
  EXPECT_EQ(recorder.double_in, 0.1);
  EXPECT_FALSE(recorder.bool_in);
  for (int i = 0; i < 128; ++i) ASSERT_FLOAT_EQ(recorder.audio_in[i], 0.5f) << i;
}

TEST_F(PlugTest, ContainerPlugPassesItsValueToTheJoinedInput) {
  Recorder& inside = Add<Recorder>(5);
  Recorder& container_face = Add<Recorder>(6);
  UPlug partner(container_face, DR_CONTAINER_IO, PT_FLOAT);
  UPlug container_plug(container_face, DR_IN, PT_FLOAT);
  container_plug.SetPassThroughPartner(&partner);
  // The value goes from container_plug to its partner, then through this redirect to the input of
  // the module inside.
  partner.SetRedirectTarget(inside.GetPlug(kRecFloat));
  container_plug.SetValueFromText("3");
  EXPECT_EQ(inside.float_in, 3.0f);
}

TEST_F(PlugTest, InputFedByAModuleIsConnected) {
  ValueSource& source = Add<ValueSource>(10);
  Recorder& recorder = Add<Recorder>(5);
  EXPECT_FALSE(recorder.GetPlug(kRecFloat)->IsConnected());
  ConnectDirect(*source.GetPlug(kSrcFloat), *recorder.GetPlug(kRecFloat));
  EXPECT_TRUE(recorder.GetPlug(kRecFloat)->IsConnected());
  EXPECT_TRUE(source.GetPlug(kSrcFloat)->IsConnected());
}

TEST_F(PlugTest, ValuesOfDifferentTypesAreNotCopied) {
  ValueSource& source = Add<ValueSource>(10);
  Recorder& recorder = Add<Recorder>(5);
  source.float_value = 4.0f;
  recorder.double_in = 7.0;
  ConnectDirect(*source.GetPlug(kSrcFloat), *recorder.GetPlug(kRecDouble));
  // 7.0 is a marker: the float source's 4.0 is neither converted nor copied when the plugs are
  // joined.
  EXPECT_EQ(recorder.double_in, 7.0);
}

TEST_F(PlugTest, MidiFlowsToEveryReader) {
  struct MidiModule : ug_base {
    std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<MidiModule>(); }
    void DeclarePlugs(std::vector<InterfaceObject>& declarations) override {
      declarations.emplace_back(&in, "MIDI In", DR_IN, PT_MIDI, "", "", 0, "");
      declarations.emplace_back(&out, "MIDI Out", DR_OUT, PT_MIDI, "", "", 0, "");
    }
    midi_input in;
    midi_output out;
  };
  MidiModule& writer = Add<MidiModule>(10);
  MidiModule& first = Add<MidiModule>(5);
  MidiModule& second = Add<MidiModule>(4);
  ConnectDirect(*writer.GetPlug(1), *first.GetPlug(0));
  ConnectDirect(*writer.GetPlug(1), *second.GetPlug(0));
  Start();
  master.ProcessBlock(128);
  // Both readers are suspended first, so that being in the run list later is the work of
  // ResumeDestinations.
  first.Suspend();
  second.Suspend();
  second.Sleep();
  writer.out.Write({3, 0, 0x90});
  writer.GetPlug(1)->ResumeDestinations();
  EXPECT_TRUE(master.IsInRunList(first));
  EXPECT_FALSE(master.IsInRunList(second));  // asleep with its voice
  EXPECT_EQ(first.in.Read().message, 0x90);
  // Sleep keeps the reader out of the run list but not from the data: the message is there to
  // read.
  EXPECT_EQ(second.in.Read().message, 0x90);
}

}  // namespace
}  // namespace engine_test
