/*
 * Checks what ShowMessage does with a message: it is captured in every case, and goes to stderr as
 * one prefixed line unless an installed presenter answers that it has shown it. The presenter and
 * the capture outlive a single test, so the fixture empties the capture before and after each one
 * and takes the presenter out at the end.
 */
#include "platform/os/messages.h"

#include <gtest/gtest.h>

namespace platform::os {
namespace {

class MessagesTest : public testing::Test {
 protected:
  void SetUp() override { ClearCapturedMessages(); }
  void TearDown() override {
    SetMessagePresenter(nullptr);
    ClearCapturedMessages();
  }
};

// Records what it is given and answers with the value set at construction: true keeps the text off
// stderr, false lets it be printed as well.
class FakePresenter : public MessagePresenter {
 public:
  explicit FakePresenter(bool shows) : m_shows(shows) {}
  bool Present(const Message& message) override {
    presented.push_back(message);
    return m_shows;
  }
  std::vector<Message> presented;

 private:
  bool m_shows;
};

TEST_F(MessagesTest, WithoutAPresenterAMessageIsOneStderrLineAndCaptured) {
  testing::internal::CaptureStderr();
  ShowMessage("Couldn't open file.\n");
  ShowMessage("two\nlines", MessageIcon::exclamation);
  // A final newline is not doubled and an inner one becomes a space, while the captured texts
  // below keep both as given.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Orvanta: Couldn't open file.\nOrvanta: two lines\n");

  const std::vector<Message> expected = {{"Couldn't open file.\n", MessageIcon::none},
                                         {"two\nlines", MessageIcon::exclamation}};
  EXPECT_EQ(CapturedMessages(), expected);
  ClearCapturedMessages();
  EXPECT_TRUE(CapturedMessages().empty());
}

TEST_F(MessagesTest, APresenterThatShowsTheMessageKeepsItOffStderr) {
  for (const bool shows : {true, false}) {
    const auto presenter = std::make_shared<FakePresenter>(shows);
    SetMessagePresenter(presenter);
    testing::internal::CaptureStderr();
    ShowMessage("Load Cancelled.", MessageIcon::information);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), shows ? "" : "Orvanta: Load Cancelled.\n");
    const std::vector<Message> expected = {{"Load Cancelled.", MessageIcon::information}};
    EXPECT_EQ(presenter->presented, expected);
  }
  // The capture is not cleared between the two rounds, so the shown and the refused message both
  // count.
  EXPECT_EQ(CapturedMessages().size(), 2u);
}

TEST_F(MessagesTest, TheCaptureKeepsOnlyTheMostRecentMessages) {
  testing::internal::CaptureStderr();
  for (std::size_t i = 0; i < kMaxCapturedMessages + 5; ++i) ShowMessage(std::to_string(i));
  testing::internal::GetCapturedStderr();
  const std::vector<Message> captured = CapturedMessages();
  ASSERT_EQ(captured.size(), kMaxCapturedMessages);
  // The numbers run from 0 to kMaxCapturedMessages + 4, so the five oldest, "0" to "4", have been
  // dropped.
  EXPECT_EQ(captured.front().text, "5");
  EXPECT_EQ(captured.back().text, std::to_string(kMaxCapturedMessages + 4));
}

}  // namespace
}  // namespace platform::os
