// Program and bank chunks: written by id, read by position, id or name.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/container.h"
#include "document/document_fakes.h"
#include "platform/archive/archive.h"
#include "platform/archive/fixture_bytes.h"
#include "platform/os/messages.h"
#include "support/captured_texts.h"
#include "support/numbered_name.h"

namespace document_test {
namespace {

using archive_test::Bytes;

// A container holding the controls "x" (id 11) and "y" (id 22).
struct ChunkPatch {
  // The container puts a new module in front of the earlier ones, so adding "y" first leaves "x"
  // at position 0. The match by position depends on this order. Messages are cleared last, so that
  // a test sees only those its own chunk calls raise.
  ChunkPatch() {
    container = ContainerMadeByName();
    y = new TestControl("y", 22);
    x = new TestControl("x", 11);
    container->AddObject(std::unique_ptr<CDocOb>(y));
    container->AddObject(std::unique_ptr<CDocOb>(x));
    platform::os::ClearCapturedMessages();
  }
  // Copies the bytes out, because GetChunk hands back a pointer to data the caller doesn't own.
  // The copy stays valid after the patch is gone.
  std::vector<std::uint8_t> Chunk(bool preset) {
    const void* data = nullptr;
    const int size = container->GetChunk(&data, preset);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    return {bytes, bytes + size};
  }
  void Set(const Bytes& bytes, bool preset) {
    container->SetChunk(bytes.Data().data(), static_cast<int>(bytes.Data().size()), preset);
  }
  // The container owns both controls; x and y only point at them and are valid as long as it
  // lives.
  std::unique_ptr<CContainer> container;
  TestControl* x = nullptr;
  TestControl* y = nullptr;
};

// Pins the order of a bank: leading number, parameter count, ids, program count, the names of all
// programs, then all 128 values of one parameter before the first value of the next. Different
// texts per program for "x" would expose values stored program by program.
TEST(ChunkTest, BankChunkLayout) {
  ChunkPatch patch;
  for (int program = 0; program < 128; ++program) {
    patch.x->values[static_cast<std::size_t>(program)] = NumberedName("x", program);
    // By count, not = "y": g++ 12 at -O3 warns wrongly of an overlap in that assignment here.
    patch.y->values[static_cast<std::size_t>(program)].assign(1, 'y');
  }
  Bytes expected;
  expected.I32(852170).I32(2).I32(11).I32(22).I32(128);
  // Default names count from 1 while programs count from 0, so program 0 is "Patch 1".
  for (int program = 1; program <= 128; ++program) expected.ShortText(NumberedName("Patch ", program));
  for (int program = 0; program < 128; ++program) expected.ShortText(NumberedName("x", program));
  for (int program = 0; program < 128; ++program) expected.ShortText("y");
  EXPECT_EQ(patch.Chunk(false), expected.Data());
}

TEST(ChunkTest, PresetWrittenAtOneProgramReadsIntoAnother) {
  ChunkPatch patch;
  patch.container->SetCurrentProgram(5);
  patch.container->SetProgramName("Five");
  patch.x->SetValueText("x5");
  patch.y->SetValueText("y5");
  const std::vector<std::uint8_t> chunk = patch.Chunk(true);
  // A preset has the layout of a bank with a program count of 1. The number of the program it came
  // from isn't stored.
  const Bytes expected = Bytes().I32(852170).I32(2).I32(11).I32(22).I32(1).ShortText("Five").ShortText("x5").ShortText("y5");
  EXPECT_EQ(chunk, expected.Data());

  ChunkPatch other;
  // The reader stands on program 9, so the name and values taken from program 5 must land there.
  other.container->SetCurrentProgram(9);
  other.container->SetChunk(chunk.data(), static_cast<int>(chunk.size()), true);
  EXPECT_EQ(other.container->GetPatchName(9), "Five");
  EXPECT_EQ(other.x->values[9], "x5");
  EXPECT_EQ(other.y->values[9], "y5");
  // Program 5 of the reader stays empty, which shows that the source program plays no part in
  // reading.
  EXPECT_EQ(other.x->values[5], "");
  EXPECT_TRUE(os_test::CapturedTexts().empty());
}

// A control that ignores program changes uses program 0's value, so a preset taken and read
// while program 5 is current carries that value.
TEST(ChunkTest, APresetCarriesTheValueOfAControlThatIgnoresProgramChanges) {
  ChunkPatch patch;
  patch.x->perProgram = false;
  patch.container->SetCurrentProgram(5);
  patch.x->values[0] = "used";
  patch.x->values[5] = "unused";
  const std::vector<std::uint8_t> chunk = patch.Chunk(true);
  // Only the value comes from program 0. The name is still that of the current program, and
  // program 5 is called "Patch 6".
  EXPECT_EQ(chunk, Bytes().I32(852170).I32(2).I32(11).I32(22).I32(1).ShortText("Patch 6").ShortText("used")
                       .ShortText("").Data());

  ChunkPatch other;
  // The reading control has to ignore program changes too, so that the value goes to its program 0
  // and not to program 5.
  other.x->perProgram = false;
  other.container->SetCurrentProgram(5);
  other.container->SetChunk(chunk.data(), static_cast<int>(chunk.size()), true);
  EXPECT_EQ(other.x->values[0], "used");
  EXPECT_EQ(other.x->values[5], "");
}

// Program 127 is the last one, so a loop that ends one program early, in writing or in reading,
// fails here.
TEST(ChunkTest, BankRoundTripSetsEveryProgram) {
  ChunkPatch patch;
  patch.x->values[127] = "last";
  patch.container->SetPatchName(127, "End");
  const std::vector<std::uint8_t> chunk = patch.Chunk(false);
  ChunkPatch other;
  other.container->SetChunk(chunk.data(), static_cast<int>(chunk.size()), false);
  EXPECT_EQ(other.container->GetPatchName(127), "End");
  EXPECT_EQ(other.x->values[127], "last");
}

// The number at the start picks the match: 852170 is followed by ids, 852218 by names and 852154
// by ids that are not used. By position, three stored parameters meet two controls: the first goes
// to "x", the second to "y" and the third to "x" again, so r0 and r1 replace p0 and p1. The values
// of unknown id 99 are still read, or those of "y" after them would be taken from the wrong place.
TEST(ChunkTest, MatchingByPositionIdAndName) {
  const struct {
    const char* what;
    Bytes bytes;
    std::vector<std::string> x;  // programs 0 and 1
    std::vector<std::string> y;
    bool someNotLoaded;
  } cases[] = {
      {"by id, stored in another order",
       Bytes().I32(852170).I32(2).I32(22).I32(11).I32(2).ShortText("A").ShortText("B")
           .ShortText("y0").ShortText("y1").ShortText("x0").ShortText("x1"),
       {"x0", "x1"}, {"y0", "y1"}, false},
      {"by name, stored in another order",
       Bytes().I32(852218).I32(2).ShortText("y").ShortText("x").I32(2).ShortText("A").ShortText("B")
           .ShortText("y0").ShortText("y1").ShortText("x0").ShortText("x1"),
       {"x0", "x1"}, {"y0", "y1"}, false},
      {"by position, wrapping to the first",
       Bytes().I32(852154).I32(3).I32(0).I32(0).I32(0).I32(2).ShortText("A").ShortText("B")
           .ShortText("p0").ShortText("p1").ShortText("q0").ShortText("q1").ShortText("r0").ShortText("r1"),
       {"r0", "r1"}, {"q0", "q1"}, false},
      {"an unknown id, after the others were set",
       Bytes().I32(852170).I32(2).I32(99).I32(22).I32(2).ShortText("A").ShortText("B")
           .ShortText("n0").ShortText("n1").ShortText("y0").ShortText("y1"),
       {"", ""}, {"y0", "y1"}, true},
  };
  for (const auto& c : cases) {
    ChunkPatch patch;
    patch.Set(c.bytes, false);
    EXPECT_EQ(patch.container->GetPatchName(0), "A") << c.what;
    EXPECT_EQ(patch.container->GetPatchName(1), "B") << c.what;
    // The chunks hold two programs, so the third keeps its default name.
    EXPECT_EQ(patch.container->GetPatchName(2), "Patch 3") << c.what;
    EXPECT_EQ((std::vector<std::string>{patch.x->values[0], patch.x->values[1]}), c.x) << c.what;
    EXPECT_EQ((std::vector<std::string>{patch.y->values[0], patch.y->values[1]}), c.y) << c.what;
    // The text appears once per chunk, and only when a stored parameter found no control.
    EXPECT_EQ(os_test::CapturedTexts(), c.someNotLoaded ? std::vector<std::string>{"Some parameters could not be loaded"}
                                          : std::vector<std::string>{})
        << c.what;
  }
}

TEST(ChunkTest, DamagedChunks) {
  {
    ChunkPatch patch;
    patch.Set(Bytes().I32(0).I32(0), false);
    EXPECT_EQ(patch.container->GetPatchName(0), "Patch 1") << "magic 0 changes nothing";
    EXPECT_TRUE(os_test::CapturedTexts().empty());
  }
  {
    // Ends inside the second parameter's values: what came before stays set.
    ChunkPatch patch;
    // The lone last byte begins the text of "y" for program 1, and the data ends there. Values are
    // set as they are read, so the earlier ones remain.
    patch.Set(Bytes().I32(852170).I32(2).I32(11).I32(22).I32(2).ShortText("A").ShortText("B")
                  .ShortText("x0").ShortText("x1").ShortText("y0").U8(5),
              false);
    EXPECT_EQ(patch.container->GetPatchName(1), "B");
    EXPECT_EQ(patch.x->values[1], "x1");
    EXPECT_EQ(patch.y->values[0], "y0");
    EXPECT_EQ(patch.y->values[1], "");
    EXPECT_TRUE(os_test::CapturedTexts().empty()) << "no error reaches the caller";
  }
  {
    // Counts far beyond the data end the read at once.
    ChunkPatch patch;
    // A loop or an allocation that took this count at its word would run for billions of steps or
    // ask for gigabytes.
    patch.Set(Bytes().I32(852218).I32(0x7FFFFFFF).ShortText("x"), false);
    // The same patch is used again. With no parameters the huge count is that of the programs: "A"
    // is read and set, then the data runs out and program 1 keeps "Patch 2".
    patch.Set(Bytes().I32(852170).I32(0).I32(0x7FFFFFFF).ShortText("A"), false);
    EXPECT_EQ(patch.container->GetPatchName(0), "A");
    EXPECT_EQ(patch.container->GetPatchName(1), "Patch 2");
  }
  {
    // More than 128 programs: the rest is read and dropped.
    ChunkPatch patch;
    Bytes bytes;
    // No parameters, so only the 130 names follow the counts.
    bytes.I32(852170).I32(0).I32(130);
    for (int program = 0; program < 130; ++program) bytes.ShortText(NumberedName("n", program));
    patch.Set(bytes, false);
    // Names n128 and n129 must neither replace the last one nor wrap round to the first programs.
    EXPECT_EQ(patch.container->GetPatchName(127), "n127");
  }
}

// With no controls at all, wrapping a position to the first one would mean a remainder by zero.
// The parameter has to count as not found instead, with the usual message.
TEST(ChunkTest, ContainerWithoutParametersFindsNone) {
  std::unique_ptr<CContainer> container = ContainerMadeByName();
  platform::os::ClearCapturedMessages();
  const Bytes bytes = Bytes().I32(852154).I32(1).I32(0).I32(1).ShortText("A").ShortText("v");
  container->SetChunk(bytes.Data().data(), static_cast<int>(bytes.Data().size()), false);
  EXPECT_EQ(os_test::CapturedTexts(), (std::vector<std::string>{"Some parameters could not be loaded"}));
}

}  // namespace
}  // namespace document_test
