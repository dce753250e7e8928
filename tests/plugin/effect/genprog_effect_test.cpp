// "GenProg" through the plug-in as a host plays it, 48 kHz in blocks of 64: the test notes the
// host receives in "Compare" and in "Program" mode, where the search moves on only at the host's
// idle calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modules/analysis/genprog_patch.h"
#include "plugin/effect/effect_fixture.h"

namespace effect_test {
namespace {

constexpr int kBlock = 64;

struct Note {
  long frame;  // since the start
  int status;
};

class GenProgHost {
 public:
  explicit GenProgHost(const char* mode) : copy_(std::string("GenProg") + mode, Project(mode)) {
    host_.Open(copy_.Path(), kBlock);
    host_.Resume();
  }

  void Run(int blocks, bool idle) {
    for (int i = 0; i < blocks; ++i) {
      host_.Run(outputs_);
      for (const SentMidi& sent : host_.TakeSentMidi()) notes_.push_back({frames_ + sent.deltaFrames, sent.status});
      frames_ += kBlock;
      if (idle) host_.dispatch(effIdle);
    }
  }
  // The frames of the note ons, and of the note offs.
  std::vector<long> Frames(int status) const {
    std::vector<long> frames;
    for (const Note& note : notes_) {
      if (note.status == status) frames.push_back(note.frame);
    }
    return frames;
  }
  long Now() const { return frames_; }

 private:
  static std::vector<std::uint8_t> Project(const char* mode) {
    effect_test::Project project("GenProg Patch");
    genprog_test::AddGenProgPatch(project.Main(), mode, true);
    return project.Bytes();
  }

  PluginCopy copy_;
  EffectHost host_;
  std::vector<std::vector<float>> outputs_{std::vector<float>(kBlock)};
  long frames_ = 0;
  std::vector<Note> notes_;
};

TEST(GenProgEffect, CompareSendsThePairsNotesAndAfterTheStopRequestTheClonesAgain) {
  GenProgHost host("1");
  host.Run(2 * 51264 / kBlock + 2, false);
  const std::vector<long> ons = host.Frames(0x90);
  const std::vector<long> offs = host.Frames(0x80);
  ASSERT_EQ(ons.size(), 3u);
  ASSERT_GE(offs.size(), 2u);
  EXPECT_EQ(ons[0], 0);
  EXPECT_EQ(offs[0], 10000);
  EXPECT_GT(ons[1], 51200);
  EXPECT_LE(ons[1], 51200 + kBlock) << "within one sub-block after the Original's last frame";
  EXPECT_EQ(offs[1], ons[1] + 10000);
  EXPECT_EQ(ons[2] - ons[1], 51264) << "the stop request only drops panel notices";
}

TEST(GenProgEffect, ProgramGoesOnOnceThePanelAnsweredAtAnIdleCall) {
  GenProgHost waiting("0");
  waiting.Run(2 * 51264 / kBlock, false);
  ASSERT_EQ(waiting.Frames(0x90).size(), 2u);
  waiting.Run(20, false);
  EXPECT_EQ(waiting.Frames(0x90).size(), 2u) << "no idle calls, no answer";

  GenProgHost answered("0");
  answered.Run(2 * 51264 / kBlock + 8, true);
  const std::vector<long> ons = answered.Frames(0x90);
  ASSERT_EQ(ons.size(), 3u);
  // The Clone's recording ends 51200 after its note; the idle call after that block answers,
  // and 100 silent samples later the next note goes out.
  const long done = ons[1] + 51200;
  EXPECT_GT(ons[2], done + 100);
  EXPECT_LE(ons[2], done + 4 * kBlock);
}

}  // namespace
}  // namespace effect_test
