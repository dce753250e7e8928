// The texts a control hands to its engine: a replaced copy stays while a block that may have
// read it is still running, and goes once a later block has begun.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>

#include "document/program_values.h"

namespace {

TEST(ProgramTextsTest, AReplacedCopyLastsUntilALaterBlockBegins) {
  std::atomic<std::uint64_t> blocks{7};
  ProgramTexts texts;
  texts.Make(nullptr);  // before the engine
  texts.Set(3, "first", &blocks);
  std::string read;
  texts.CopyTo(3, read);
  EXPECT_EQ(read, "first");

  EXPECT_EQ(texts.RetiredCount(), 1u);  // the empty text of 3 may still be read in block 7
  texts.Set(3, "second", &blocks);
  EXPECT_EQ(texts.RetiredCount(), 2u);
  ++blocks;
  texts.Set(4, "other", &blocks);  // block 8 began: both go, the empty text of 4 stays
  EXPECT_EQ(texts.RetiredCount(), 1u);
  texts.CopyTo(3, read);
  EXPECT_EQ(read, "second");
  EXPECT_EQ(texts.Get(4), "other");
}

TEST(ProgramTextsTest, WithoutAnEngineCopiesGoAtOnceAndOutsideTheStoreNothingChanges) {
  ProgramTexts texts;
  EXPECT_EQ(texts.Size(), 0u);
  texts.Set(0, "before the store", nullptr);
  EXPECT_EQ(texts.Get(0), "");
  texts.Make(nullptr);
  for (const int program : {0, 127}) texts.Set(program, "kept", nullptr);
  for (const int program : {-1, 128}) texts.Set(program, "refused", nullptr);
  EXPECT_EQ(texts.RetiredCount(), 0u);
  EXPECT_EQ(texts.Get(127), "kept");
  std::string read = "old";
  texts.CopyTo(128, read);
  EXPECT_EQ(read, "");
}

}  // namespace
