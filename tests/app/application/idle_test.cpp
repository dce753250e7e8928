// What the window thread does at idle: the messages the engine queued from the audio thread, in
// order, and the idle clients; and the shared lookup tables.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "app/application/app_fixture.h"
#include "document/doc_ob.h"
#include "engine/ov_audio_master.h"
#include "engine/ulookup.h"
#include "platform/os/messages.h"
#include "support/captured_texts.h"

namespace app_test {
namespace {

TEST(IdleMessages, MessagesFromTheAudioThreadAreShownAtIdleInOrder) {
  platform::os::ClearCapturedMessages();
  TestApp app;
  OvAudioMaster master(app);
  std::thread audio([&] {
    for (int i = 0; i < 50; ++i) master.PostMessage("Osc : message " + std::to_string(i), false);
  });
  audio.join();
  EXPECT_TRUE(os_test::CapturedTexts().empty()) << "nothing is shown off the window thread";

  app.OnIdle();
  std::vector<std::string> expected;
  for (int i = 0; i < 50; ++i) expected.push_back("Osc : message " + std::to_string(i));
  EXPECT_EQ(os_test::CapturedTexts(), expected);
  app.OnIdle();
  EXPECT_EQ(os_test::CapturedTexts().size(), expected.size()) << "each message once";
}

TEST(IdleMessages, MessagesQueuedWhileIdleRunsAreAllShown) {
  platform::os::ClearCapturedMessages();
  TestApp app;
  std::atomic<bool> done{false};
  std::thread audio([&] {
    for (int i = 0; i < 200; ++i) app.QueueMessage("m");
    done = true;
  });
  while (!done) app.OnIdle();
  audio.join();
  app.OnIdle();
  EXPECT_EQ(os_test::CapturedTexts().size(), 200u);
}

// Answers true while it has calls left; may remove another client when called.
class IdleClient : public CDocOb {
 public:
  explicit IdleClient(int calls_wanted) : calls_wanted_(calls_wanted) {}
  bool OnIdle() override {
    ++calls;
    if (remove != nullptr) app->RemoveIdleObject(*remove);
    return calls < calls_wanted_;
  }
  int calls = 0;
  CDocOb* remove = nullptr;
  COrvantaAppBase* app = nullptr;

 private:
  int calls_wanted_;
};

// A module on the audio thread that waits for an answer from the idle calls asks whether they
// come: yes once for each run of idle calls on another thread since it last heard yes; no for
// a host that never idled, stopped idling, or idles on the asking thread itself.
TEST(IdleCallsCome, OnlyFromAnotherThreadAndSinceTheLastYes) {
  TestApp app;
  std::vector<bool> answers;
  const auto ask_from_audio = [&] {
    std::thread([&] { answers.push_back(app.IdleCallsCome()); }).join();
  };
  ask_from_audio();  // never idled
  app.OnIdle();      // the window thread idles
  app.OnIdle();
  ask_from_audio();
  ask_from_audio();  // and stopped
  app.OnIdle();
  ask_from_audio();
  EXPECT_EQ(answers, (std::vector<bool>{false, true, false, true}));
  // A host whose idle calls run on the asking thread.
  app.OnIdle();
  EXPECT_FALSE(app.IdleCallsCome());
}

TEST(IdleClients, ClientGetsIdleCallsUntilItAnswersFalse) {
  TestApp app;
  app.SetWindowThread(std::this_thread::get_id());
  IdleClient done_at_once(1);
  IdleClient three(3);
  app.AddIdleObject(done_at_once);  // called at once on the window thread, and done
  app.AddIdleObject(three);
  EXPECT_EQ(done_at_once.calls, 1);
  EXPECT_EQ(three.calls, 1);
  for (int i = 0; i < 4; ++i) app.OnIdle();
  EXPECT_EQ(done_at_once.calls, 1);
  EXPECT_EQ(three.calls, 3);
}

TEST(IdleClients, ClientAddedOffTheWindowThreadWaitsForIdle) {
  TestApp app;
  app.SetWindowThread(std::this_thread::get_id());
  IdleClient client(3);
  std::thread other([&] {
    app.AddIdleObject(client);
    app.AddIdleObject(client);  // never twice in the list
  });
  other.join();
  EXPECT_EQ(client.calls, 0);
  app.OnIdle();
  EXPECT_EQ(client.calls, 1);
  for (int i = 0; i < 3; ++i) app.OnIdle();
  EXPECT_EQ(client.calls, 3);
}

TEST(IdleClients, ClientRemovedByAnEarlierOneIsNotCalled) {
  TestApp app;
  IdleClient first(10);
  IdleClient second(10);
  first.app = &app;
  first.remove = &second;
  app.AddIdleObject(first);
  app.AddIdleObject(second);
  app.OnIdle();
  EXPECT_EQ(first.calls, 1);
  EXPECT_EQ(second.calls, 0);
}

TEST(LookupTables, SharedByNameAndRefilledForAnotherRate) {
  TestApp app;
  LookupTable& pitch = app.GetLookupTable("Pitch", 44100, false);
  pitch.SetReady(true);
  EXPECT_EQ(&app.GetLookupTable("Pitch", 44100, false), &pitch);
  EXPECT_TRUE(pitch.IsReady());
  EXPECT_EQ(&app.GetLookupTable("Pitch", 48000, false), &pitch);
  EXPECT_FALSE(pitch.IsReady()) << "the user refills it for the new rate";
  EXPECT_NE(&app.GetLookupTable("pitch", 48000, false), &pitch) << "names compare with case";
  EXPECT_NE(dynamic_cast<ULookup_Integer*>(&app.GetLookupTable("Increments", 48000, true)), nullptr);
  EXPECT_NE(dynamic_cast<ULookup*>(&pitch), nullptr);

  TestApp other;
  EXPECT_NE(&other.GetLookupTable("Pitch", 48000, false), &pitch) << "each plug-in instance has its own";
}

}  // namespace
}  // namespace app_test
