// The X error trap on a real server (run under Xvfb), on raw connections: traps started and ended
// in every order catch their own displays' errors and pass every other one on once, the host's
// handlers are back after the last, and a connection that breaks inside a trap ends nothing.

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/x11_error_trap.h"

namespace {

using platform::ui::XErrorTrap;

std::map<Display*, int> g_hostErrors;
std::map<Display*, int> g_hostBrokenConnections;

// The host's own handlers, in place before any trap.
int CountError(Display* display, XErrorEvent*) {
  ++g_hostErrors[display];
  return 0;
}

int CountBrokenConnection(Display* display) {
  ++g_hostBrokenConnections[display];
  return 0;
}

struct Connection {
  std::unique_ptr<Display, int (*)(Display*)> display{XOpenDisplay(nullptr), XCloseDisplay};
  bool broken = false;
  Connection() {
    if (display == nullptr) return;
    XSetIOErrorExitHandler(display.get(), [](Display*, void* self) { static_cast<Connection*>(self)->broken = true; },
                           this);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  Display* get() const { return display.get(); }
  // A request that fails with BadWindow, answered before this returns.
  void Fail() const {
    XDestroyWindow(get(), 0x7FFFFFF);
    XSync(get(), False);
  }
};

class XErrorTrapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Held for the whole run: a server whose last client leaves resets and refuses new ones for
    // a moment.
    static Display* const keeper = XOpenDisplay(nullptr);
    if (keeper == nullptr) GTEST_SKIP() << "no X display";
    g_hostErrors.clear();
    g_hostBrokenConnections.clear();
    hostError_ = XSetErrorHandler(CountError);
    hostIo_ = XSetIOErrorHandler(CountBrokenConnection);
  }
  void TearDown() override {
    if (IsSkipped()) return;
    // Each handler the host had is the one in place again.
    EXPECT_EQ(XSetErrorHandler(hostError_), CountError);
    EXPECT_EQ(XSetIOErrorHandler(hostIo_), CountBrokenConnection);
  }

 private:
  XErrorHandler hostError_ = nullptr;
  XIOErrorHandler hostIo_ = nullptr;
};

TEST_F(XErrorTrapTest, TrapsStartedAndEndedInAnyOrderCatchTheirDisplaysErrorsAndPassOthersOnOnce) {
  struct Step {
    bool start;
    int trap;
    int display;  // of a trap that starts
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"nested on one display", {{true, 0, 0}, {true, 1, 0}, {false, 1, 0}, {false, 0, 0}}},
      {"nested on two displays", {{true, 0, 0}, {true, 1, 1}, {false, 1, 0}, {false, 0, 0}}},
      {"overlapping on one display", {{true, 0, 0}, {true, 1, 0}, {false, 0, 0}, {false, 1, 0}}},
      {"overlapping on two displays", {{true, 0, 0}, {true, 1, 1}, {false, 0, 0}, {false, 1, 0}}},
  };
  // Two editors' displays and the host's own.
  const std::array<Connection, 3> connections;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::array<std::optional<XErrorTrap>, 2> traps;
    std::array<int, 2> displayOf{};
    for (std::size_t s = 0; s < c.steps.size(); ++s) {
      const Step& step = c.steps[s];
      SCOPED_TRACE(s);
      if (step.start) {
        traps[step.trap].emplace(connections[step.display].get());
        displayOf[step.trap] = step.display;
      } else {
        traps[step.trap].reset();
      }
      // A failing request on each display: the traps that live on it see it, else the host does.
      for (int d = 0; d < 3; ++d) {
        Display* display = connections[d].get();
        const int hostBefore = g_hostErrors[display];
        connections[d].Fail();
        bool caught = false;
        for (int t = 0; t < 2; ++t) {
          if (!traps[t]) continue;
          const bool onIt = displayOf[t] == d;
          EXPECT_EQ(traps[t]->Failed(), onIt) << "trap " << t << ", display " << d;
          caught = caught || onIt;
        }
        EXPECT_EQ(g_hostErrors[display], hostBefore + (caught ? 0 : 1)) << "display " << d;
      }
    }
  }
  for (const Connection& connection : connections) EXPECT_FALSE(connection.broken);
}

// A handler chain that comes back to the trap's handler: one the host installs while a trap lives
// saves ours as the handler before it and passes its errors on to it.
XErrorHandler g_beforeChained = nullptr;
int g_chainedCalls = 0;

int Chained(Display* display, XErrorEvent* event) {
  ++g_chainedCalls;
  return g_beforeChained(display, event);
}

TEST_F(XErrorTrapTest, AHandlerInstalledWhileATrapLivesStaysAndHearsEachErrorOnce) {
  const Connection editor;
  const Connection host;
  std::optional<XErrorTrap> trap(editor.get());
  g_beforeChained = XSetErrorHandler(Chained);
  trap.reset();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "after the trap" : "in the next trap");
    if (round == 1) trap.emplace(editor.get());
    g_chainedCalls = 0;
    host.Fail();
    EXPECT_EQ(g_chainedCalls, 1);
    editor.Fail();
    EXPECT_EQ(g_chainedCalls, round == 0 ? 2 : 1);
    if (trap) {
      EXPECT_TRUE(trap->Failed());
    }
  }
  trap.reset();
  EXPECT_EQ(XSetErrorHandler(CountError), Chained);
}

// The connection closed by the server, as xkill does.
void Kill(const Connection& killer, const Connection& victim) {
  const ::Window window = XCreateSimpleWindow(victim.get(), DefaultRootWindow(victim.get()), 0, 0, 1, 1, 0, 0, 0);
  XSync(victim.get(), False);
  XKillClient(killer.get(), window);
  XSync(killer.get(), False);
}

TEST_F(XErrorTrapTest, AConnectionThatBreaksInsideATrapGoesToItsExitHandlerAndOthersToTheHost) {
  const Connection killer;
  const Connection editor;
  const Connection host;
  {
    const XErrorTrap trap(editor.get());
    Kill(killer, editor);
    XSync(editor.get(), False);
    EXPECT_TRUE(editor.broken);
    EXPECT_EQ(g_hostBrokenConnections[editor.get()], 0);
    // Xlib sends nothing more on it, and asks nobody again.
    editor.Fail();
    XSync(editor.get(), False);
    Kill(killer, host);
    XSync(host.get(), False);
    EXPECT_EQ(g_hostBrokenConnections[host.get()], 1);
    EXPECT_TRUE(host.broken);
  }
  EXPECT_EQ(g_hostBrokenConnections[editor.get()], 0);
  EXPECT_FALSE(killer.broken);
}

}  // namespace
