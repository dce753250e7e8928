#include "engine/interface_object.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include "engine/input_array.h"
#include "engine/midi_buffers.h"
#include "engine/svariable.h"
#include "engine/usamp_block.h"

namespace {

TEST(InterfaceObjectTest, AudioInputsWithoutEitherBitGetTheDefaultBit) {
  struct Case {
    plug_direction direction;
    plug_datatype datatype;
    int flags;
    int expected;
  };
  for (const Case& c : {Case{DR_IN, PT_AUDIO, 0, 0x01}, Case{DR_IN, PT_AUDIO, 0x200, 0x200},
                        Case{DR_IN, PT_AUDIO, 0x01, 0x01}, Case{DR_IN, PT_AUDIO, 0x88, 0x89},
                        Case{DR_OUT, PT_AUDIO, 0, 0}, Case{DR_IN, PT_FLOAT, 0, 0}}) {
    const InterfaceObject declaration(nullptr, "In", c.direction, c.datatype, "", "", c.flags, "");
    EXPECT_EQ(declaration.GetFlags(), c.expected) << c.flags;
  }
}

TEST(InterfaceObjectTest, AccessorsGiveTheDeclaredFields) {
  float value = 0.0f;
  float* buffer = nullptr;
  const InterfaceObject declaration(&value, "Level", DR_PARAMETER, PT_FLOAT, "5", "0,10,0,10",
                                    0x200, "How loud", &buffer);
  EXPECT_EQ(declaration.GetName(), "Level");
  EXPECT_EQ(declaration.GetDefault(), "5");
  EXPECT_EQ(declaration.GetList(), "0,10,0,10");
  EXPECT_EQ(declaration.GetDescription(), "How loud");
  EXPECT_EQ(declaration.GetVariable(), &value);
  EXPECT_EQ(declaration.GetBufferMember(), &buffer);
  EXPECT_FALSE(declaration.TakesPartInPolyphony());
}

TEST(InterfaceObjectTest, VariableMustSuitTheDataType) {
  float number = 0.0f;
  midi_input reader;
  int dummy = 0;
  EXPECT_THROW(InterfaceObject(&number, "x", DR_IN, PT_DOUBLE, "", "", 0, ""), std::invalid_argument);
  EXPECT_THROW(InterfaceObject(&reader, "x", DR_OUT, PT_MIDI, "", "", 0, ""), std::invalid_argument);
  EXPECT_THROW(InterfaceObject(&dummy, "x", DR_IN, PT_DOUBLE, "", "", 0, ""), std::invalid_argument);
  EXPECT_NO_THROW(InterfaceObject(&dummy, "x", DR_PARAMETER, PT_BOOL, "", "", 0, ""));
  EXPECT_NO_THROW(InterfaceObject(&reader, "x", DR_IN, PT_MIDI, "", "", 0, ""));
}

TEST(InterfaceObjectTest, InputArrayIsKeptAsItsBase) {
  struct Padding {
    virtual ~Padding() = default;
    int data = 0;
  };
  struct SummingInputs : Padding, BaseInputArray {
    void AddInput(UPlug&) override {}
    void RemoveInput(connector&) override {}
  };
  SummingInputs inputs;
  const InterfaceObject declaration(&inputs, "In", DR_IN, PT_AUDIO, "0", "", 0x280, "");
  EXPECT_EQ(declaration.GetVariable(), static_cast<BaseInputArray*>(&inputs));
  EXPECT_THROW(InterfaceObject(&inputs, "In", DR_IN, PT_AUDIO, "0", "", 0, ""), std::invalid_argument);
}

struct RangeCase {
  const char* list;
  std::array<double, 4> range;
};

class RangeTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(RangeTest, ReadsFourItemsOrKeepsTheDefaults) {
  const InterfaceObject declaration(nullptr, "x", DR_PARAMETER, PT_FLOAT, "", GetParam().list, 0, "");
  EXPECT_EQ(declaration.GetRange(), GetParam().range) << GetParam().list;
}

INSTANTIATE_TEST_SUITE_P(
    Lists, RangeTest,
    ::testing::Values(RangeCase{"0,10,-5,5", {0, 10, -5, 5}}, RangeCase{"1, 2,  3, 4.5", {1, 2, 3, 4.5}},
                      RangeCase{"1 2 3 4", {1, 2, 3, 4}}, RangeCase{"a,b,c,d", {0, 0, 0, 0}},
                      RangeCase{"range 1,200", {100, 0, 10, 0}}, RangeCase{"", {100, 0, 10, 0}},
                      RangeCase{"1,2,3,4,5", {100, 0, 10, 0}}, RangeCase{"Off,On Panel,On Module", {100, 0, 10, 0}}));

TEST(SVariableTest, ValuesFromTextByDataType) {
  sVariable list_value(PT_ENUM, 0);
  list_value.SetFromText("70000");  // kept in 16 bits
  EXPECT_EQ(*static_cast<short*>(list_value.GetValuePtr()), static_cast<short>(70000 - 65536));
  list_value.SetFromText("-3");
  EXPECT_EQ(*static_cast<short*>(list_value.GetValuePtr()), -3);

  sVariable flag(PT_BOOL, 0);
  flag.SetFromText("2");
  EXPECT_TRUE(*static_cast<bool*>(flag.GetValuePtr()));
  flag.SetFromText("0.9");
  EXPECT_FALSE(*static_cast<bool*>(flag.GetValuePtr()));

  sVariable number(PT_DOUBLE, 0);
  number.SetFromText("2.5e1");
  EXPECT_EQ(*static_cast<double*>(number.GetValuePtr()), 25.0);

  sVariable text(PT_TEXT, 0);
  text.SetFromText("hello");
  EXPECT_EQ(*static_cast<std::string*>(text.GetValuePtr()), "hello");

  sVariable audio(PT_AUDIO, 16);
  audio.SetFromText("5");
  const auto* block = static_cast<USampBlock*>(audio.GetValuePtr());
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(block->GetSample(i), 0.5f);

  sVariable midi(PT_MIDI, 0);
  midi.SetFromText("5");
  EXPECT_EQ(midi.GetValuePtr(), nullptr);
}

TEST(SampleBlockTest, IsAlignedZeroedAndFilledWithinTheSubBlock) {
  USampBlock block(63);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block.GetData()) % 16, 0u);
  for (int i = 0; i < 63 + USampBlock::kSpareSamples; ++i) ASSERT_EQ(block.GetData()[i], 0.0f);
  block.Fill(1.0f);
  EXPECT_EQ(block.GetSample(62), 1.0f);
  EXPECT_EQ(block.GetData()[63], 0.0f);  // the spare floats are left alone
  block.FillRange(10, 5, 2.0f);
  EXPECT_EQ(block.GetSample(9), 1.0f);
  EXPECT_EQ(block.GetSample(14), 2.0f);
  EXPECT_EQ(block.GetSample(15), 1.0f);
  block.Clear();
  EXPECT_EQ(block.GetSample(14), 0.0f);
  EXPECT_THROW(USampBlock(0), std::invalid_argument);
}

TEST(MidiRingTest, FullRingDropsTheNewEventAndCountsIt) {
  midi_output ring(4);
  midi_input reader(&ring);
  for (int i = 1; i <= 5; ++i) ring.Write({static_cast<sample_clock>(i), 0, i});
  EXPECT_EQ(ring.GetDroppedCount(), 2);
  std::vector<int> read;
  while (!reader.IsEmpty()) read.push_back(reader.Read().message);
  EXPECT_EQ(read, (std::vector<int>{1, 2, 3}));
  ring.Write({6, 0, 6});  // room again once read
  EXPECT_EQ(reader.Read().message, 6);
}

TEST(MidiRingTest, EveryReaderSeesEveryEntry) {
  midi_output ring;
  midi_input first(&ring);
  midi_input second(&ring);
  for (int i = 1; i <= 3; ++i) ring.Write({0, 0, i});
  EXPECT_EQ(first.Peek().message, 1);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(first.Read().message, i);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(second.Read().message, i);
  EXPECT_TRUE(first.IsEmpty());
  EXPECT_EQ(first.Read().message, 0);  // all-zero when empty
  EXPECT_EQ(ring.GetLastReadPosition(), 3);
}

// A writer that keeps to the room takes no entry that a reader has not read, however late in a
// block that reader reads (a copy of a reader is a reader of its own); a reader that has never
// looked into the ring holds up nobody.
TEST(MidiRingTest, AReaderThatReadsLateIsNotLapped) {
  midi_output ring(8);
  midi_input every_slice(&ring);
  midi_input once_a_block(&ring);
  const midi_input never(&ring);
  EXPECT_TRUE(once_a_block.IsEmpty());
  const midi_input copy(once_a_block);
  int written = 0;
  for (int slice = 0; slice < 4; ++slice) {
    for (int i = 0; i < 3 && !ring.IsFull(); ++i) ring.Write({0, 0, ++written});
    while (!every_slice.IsEmpty()) every_slice.Read();
  }
  EXPECT_EQ(written, 7);
  for (midi_input reader : {once_a_block, copy}) {
    std::vector<int> read;
    while (!reader.IsEmpty()) read.push_back(reader.Read().message);
    EXPECT_EQ(read, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
  }
  EXPECT_EQ(ring.GetDroppedCount(), 0);
}

// In an engine's slices a reader that stops reading (its voice asleep, its module out of the run
// list) holds up nobody once a slice has passed without its look. When it looks again it reads on
// from the slice before (whose MIDI may have woken it after its turn) or from the slice its voice
// woke in, never what went stale; and a writer never laps the entries of its own slice.
TEST(MidiRingTest, AReaderThatStopsReadingHoldsUpNobodyAndSkipsWhatWentStale) {
  std::uint64_t slice = 1;
  midi_output ring(8);
  ring.FollowSlices(&slice);
  midi_input reading(&ring);
  midi_input pausing(&ring);
  int written = 0;
  const auto next_slice = [&](int writes) {
    ++slice;
    for (int i = 0; i < writes; ++i) ring.Write({0, 0, ++written});
  };
  const auto drain = [](midi_input& reader) {
    std::vector<int> read;
    while (!reader.IsEmpty()) read.push_back(reader.Read().message);
    return read;
  };
  const auto pause = [&](int slices) {
    for (int i = 0; i < slices; ++i) {
      next_slice(5);
      drain(reading);
    }
  };

  next_slice(3);
  EXPECT_EQ(drain(reading), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(drain(pausing), (std::vector<int>{1, 2, 3}));
  pause(5);
  EXPECT_EQ(ring.GetDroppedCount(), 0) << "the pausing reader held the ring";

  // Back with the slice before's entries (24 to 28) and this one's.
  next_slice(2);
  EXPECT_EQ(drain(pausing), (std::vector<int>{24, 25, 26, 27, 28, 29, 30}));
  drain(reading);

  // Its voice woke in this slice: only what came in it.
  pause(3);
  next_slice(2);
  pausing.Rejoin();
  EXPECT_EQ(drain(pausing), (std::vector<int>{46, 47}));
  drain(reading);

  // A pause with nothing written since the slice before: nothing to read.
  pause(2);
  next_slice(0);
  next_slice(0);
  EXPECT_TRUE(pausing.IsEmpty());
  drain(reading);

  // With every reader paused, one slice takes no more than the ring holds.
  next_slice(0);
  next_slice(0);
  const std::int64_t dropped = ring.GetDroppedCount();
  next_slice(10);
  EXPECT_EQ(ring.GetDroppedCount() - dropped, 3);
  EXPECT_EQ(drain(reading).size(), 7u);
}

TEST(MidiRingTest, ReadersWithoutARingAndTheNullRingStayEmpty) {
  midi_input unconnected;
  EXPECT_TRUE(unconnected.IsEmpty());
  EXPECT_EQ(unconnected.Peek().message, 0);
  NullMidiOutput().Write({1, 0, 0x90});
  midi_input of_null(&NullMidiOutput());
  EXPECT_TRUE(of_null.IsEmpty());
  EXPECT_EQ(NullMidiOutput().GetDroppedCount(), 0);
  EXPECT_TRUE(NullMidiInput().IsEmpty());
}

TEST(MidiRingTest, ResizedRingStartsEmptyAndReadersStayInside) {
  midi_output ring(8);
  midi_input reader(&ring);
  for (int i = 0; i < 6; ++i) ring.Write({0, 0, i});
  for (int i = 0; i < 6; ++i) reader.Read();
  ring.Resize(3);
  EXPECT_EQ(ring.GetCapacity(), 3);
  EXPECT_EQ(ring.GetWritePosition(), 0);
  ring.Write({0, 0, 9});
  for (int i = 0; i < 4 && !reader.IsEmpty(); ++i) reader.Read();
  EXPECT_TRUE(reader.IsEmpty());
}

}  // namespace
