/*
 * Checks how a notifier tells its listeners while the list changes under it: listeners that remove
 * themselves or others, add new ones, delete themselves or destroy the notifier in the middle of a
 * pass. Listeners write their names into a shared log, and the order in that log is what most
 * cases compare. The last tests cover the closing passes, where a listener registered twice is
 * told once, unlike in an ordinary pass.
 */
#include "document/notifier.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Writes its name into the log when told, then does what the case asks.
class ActingListener : public Notifiable {
 public:
  // The log is held by reference and must outlive the listener.
  ActingListener(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}
  void OnNotify(Notifier*, int, void*) override {
    // The name is logged before the action runs, so a listener that removes itself still leaves
    // its mark.
    m_log.push_back(m_name);
    if (action) action();
  }
  std::function<void()> action;

 private:
  std::string m_name;
  std::vector<std::string>& m_log;
};

using Pass = void (Notifier::*)(int, void*);

TEST(NotifierTest, ListenersThatRemoveOrAddListenersWhileTold) {
  struct Case {
    const char* name;
    // Each number adds one entry, so {0, 1, 0} registers a twice and b once.
    std::vector<int> registered;  // 0 = a, 1 = b, 2 = c
    // Given the notifier and the listeners, sets the actions.
    std::function<void(Notifier&, std::vector<std::unique_ptr<ActingListener>>&)> act;
    std::vector<std::string> told;
    // Counts entries: when a is in twice and removes one entry each time it is told, the three
    // entries shrink to 1, which is b's.
    std::size_t listenersAfter;
  };
  const Case cases[] = {
      {"nobody acts", {0, 1, 2}, [](auto&, auto&) {}, {"a", "b", "c"}, 3},
      {"b removes itself", {0, 1, 2},
       [](Notifier& n, auto& l) { l[1]->action = [&n, b = l[1].get()] { n.RemoveListener(b); }; },
       {"a", "b", "c"}, 2},
      {"a removes b, not told yet", {0, 1, 2},
       [](Notifier& n, auto& l) { l[0]->action = [&n, b = l[1].get()] { n.RemoveListener(b); }; },
       {"a", "c"}, 2},
      {"b removes a, told before", {0, 1, 2},
       [](Notifier& n, auto& l) { l[1]->action = [&n, a = l[0].get()] { n.RemoveListener(a); }; },
       {"a", "b", "c"}, 2},
      {"a registered twice is told twice", {0, 1, 0}, [](auto&, auto&) {}, {"a", "b", "a"}, 3},
      {"a added twice removes one entry when told", {0, 1, 0},
       [](Notifier& n, auto& l) { l[0]->action = [&n, a = l[0].get()] { n.RemoveListener(a); }; },
       {"a", "b", "a"}, 1},
      {"a adds c, told from the next pass", {0, 1},
       [](Notifier& n, auto& l) { l[0]->action = [&n, c = l[2].get()] { n.AddListener(c); }; },
       {"a", "b"}, 3},
  };
  // Both kinds of pass must give the same log and the same entries for each case.
  for (const Pass pass : {&Notifier::Notify, &Notifier::NotifySafe}) {
    for (const Case& c : cases) {
      std::vector<std::string> log;
      std::vector<std::unique_ptr<ActingListener>> listeners;
      // All three listeners are made even if a case registers fewer, because an action may use an
      // unregistered one, as when a adds c.
      for (const char* name : {"a", "b", "c"}) listeners.push_back(std::make_unique<ActingListener>(name, log));
      Notifier notifier;
      for (int i : c.registered) notifier.AddListener(listeners[static_cast<std::size_t>(i)].get());
      c.act(notifier, listeners);
      (notifier.*pass)(31, nullptr);
      EXPECT_EQ(log, c.told) << c.name << (pass == &Notifier::Notify ? " (Notify)" : " (NotifySafe)");
      std::size_t after = 0;
      for (const auto& listener : listeners) {
        // Count entries, not listeners: remove every entry to see how many there were.
        while (notifier.HasListener(listener.get())) {
          notifier.RemoveListener(listener.get());
          ++after;
        }
      }
      EXPECT_EQ(after, c.listenersAfter) << c.name;
    }
  }
}

TEST(NotifierTest, TellsSourceCodeAndExtra) {
  struct Recorder : Notifiable {
    void OnNotify(Notifier* from, int c, void* e) override {
      source = from;
      code = c;
      extra = e;
    }
    Notifier* source = nullptr;
    int code = 0;
    void* extra = nullptr;
  } recorder;
  Notifier notifier;
  notifier.AddListener(&recorder);
  // The int travels inside the void* extra itself, and NotifiedValue must get 256 back from it.
  notifier.Notify(35, NotifyValue(256));
  EXPECT_EQ(recorder.source, &notifier);
  EXPECT_EQ(recorder.code, 35);
  EXPECT_EQ(NotifiedValue(recorder.extra), 256);
  notifier.RemoveListener(&recorder);
  notifier.RemoveListener(&recorder);  // absent: nothing
  EXPECT_FALSE(notifier.HasListener(&recorder));
}

TEST(NotifierTest, ListenerMayDestroyTheNotifierWhileTold) {
  std::vector<std::string> log;
  ActingListener a("a", log);
  ActingListener b("b", log);
  for (const Pass pass : {&Notifier::Notify, &Notifier::NotifySafe}) {
    log.clear();
    auto notifier = std::make_unique<Notifier>();
    notifier->AddListener(&a);
    notifier->AddListener(&b);
    // The notifier dies inside its own pass. The pass must then touch none of its members and
    // leave b untold. The action is set anew in each round, because it refers to that round's
    // notifier.
    a.action = [&notifier] { notifier.reset(); };
    ((*notifier).*pass)(31, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
  }
}

// A listener that, as the notices ask, removes itself and then deletes itself.
class SelfDeletingListener : public Notifiable {
 public:
  explicit SelfDeletingListener(int& told) : m_told(told) {}
  void OnNotify(Notifier* source, int, void*) override {
    ++m_told;
    // The entry has to go before the delete, or the notifier would keep a pointer to a dead
    // object. Only one entry is removed by a call.
    source->RemoveListener(this);
    // The object must come from new, and nothing may use its members after this.
    delete this;
  }

 private:
  // The count lives outside the object, so the test can read it after the listener has deleted
  // itself.
  int& m_told;
};

TEST(NotifierTest, DetachAllEndsAndNeverTellsAListenerAgain) {
  std::vector<std::string> log;
  ActingListener stays("stays", log);  // never removes itself
  ActingListener leaves("leaves", log);
  Notifier notifier;
  notifier.AddListener(&stays);
  notifier.AddListener(&leaves);
  notifier.AddListener(&stays);
  leaves.action = [&] { notifier.RemoveListener(&leaves); };
  // stays never removes itself, so DetachAll must drop its entries on its own. Its second entry is
  // not told, which leaves two names in the log for three entries.
  notifier.DetachAll(16);
  EXPECT_EQ(log, (std::vector<std::string>{"stays", "leaves"}));
  EXPECT_FALSE(notifier.HasListener(&stays));

  // Registered twice, it removes one entry and deletes itself: the second entry must not be told.
  int told = 0;
  auto* twice = new SelfDeletingListener(told);
  notifier.AddListener(twice);
  notifier.AddListener(twice);
  notifier.DetachAll(16);
  EXPECT_EQ(told, 1);
}

TEST(NotifierTest, Notifier2TellsGoingAwayToEveryListenerWhenDestroyed) {
  std::vector<std::string> log;
  ActingListener a("a", log);
  ActingListener b("b", log);
  int told = 0;
  {
    // The notices come from the destructor at the end of this block. The log, the count and both
    // listeners are declared outside it, so they are still alive then.
    Notifier2 subject;
    subject.AddListener(&a);
    subject.AddListener(&b);
    subject.AddListener(&a);
    // No delete follows, since the listener frees itself when told.
    auto* twice = new SelfDeletingListener(told);
    subject.AddListener(twice);
    subject.AddListener(twice);
  }
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(told, 1);
}

}  // namespace
