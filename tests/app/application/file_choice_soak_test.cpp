// Random input against the application's file choosers: presses, releases and moves far and
// near, the wheel, keys and typed names, the clock, requesters deleted or removed and editors
// closed while choosers are open. A bounded run that must stay consistent, never call for a
// requester that went (and stay clean under the sanitizers).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/application/app_fixture.h"
#include "document/cug.h"
#include "platform/ui/headless.h"
#include "registry/module_registry.h"
#include "support/file_chooser_driver.h"

namespace app_test {
namespace {

using platform::ui::HeadlessScreen;
using platform::ui::MouseButton;

// One request: dropped once its requester went or was removed.
struct Ticket {
  // Both callbacks follow this raw pointer, so a call that arrives after the requester was deleted
  // touches freed memory, which the sanitizers report.
  CDocOb* requester;
  // Set through the shared ticket rather than by removing the callback, so a late call still finds
  // the flag and fails the test.
  bool dropped = false;
};

// Holds the whole simulated session: Step draws one random action, Ask opens requests, and each
// request's ticket is shared between the list here and its two callbacks.
class ChooserSoak {
 public:
  ChooserSoak() {
    ModuleRegistry::Instance().InitFileTypes();
    for (const char* name : {"a.sf2", "B.SF2", "c.txt", "bank.fxb", "sub/inner.sf2", "sub/deeper/x.wav"}) {
      std::filesystem::create_directories(std::filesystem::path(folder.Path() + name).parent_path());
      WriteFile(folder.Path() + name, "x");
    }
    OpenEditor();
  }
  // Detaching ends the requests still open while root and its modules exist; the members are
  // destroyed only after this body has run.
  ~ChooserSoak() { app.SetChooserScreen(nullptr); }

  // Uniform over 0 to n - 1, so n must be at least 1.
  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }
  template <typename T>
  const T& Any(const std::vector<T>& items) {
    // The list must not be empty. The result refers into it, so with a temporary list it may be
    // used only within the same expression.
    return items[static_cast<std::size_t>(Below(static_cast<int>(items.size())))];
  }

  void OpenEditor() {
    // Sizes run from 100 by 80 to 599 by 479. The assignment destroys any previous screen, so the
    // application must have been detached from it first.
    screen = std::make_unique<HeadlessScreen>(Below(500) + 100, Below(400) + 80);
    app.SetChooserScreen(&screen->Get());
  }
  CDocOb& AnyRequester() {
    // The first call adds a requester because the list is empty; later about one call in eight
    // does. Names can repeat after a deletion, so tickets are matched by address.
    if (requesters.empty() || Below(8) == 0) {
      requesters.push_back(&AddModule(*root, "Container", "R" + std::to_string(requesters.size())));
    }
    return *Any(requesters);
  }
  // Must run before the requester is deleted or notified, since a call made during either would
  // already be wrong. Tickets of requests that ended long ago are marked too, which does no harm.
  void DropTickets(const CDocOb* requester) {
    for (const auto& ticket : tickets) {
      if (ticket->requester == requester) ticket->dropped = true;
    }
  }
  void Ask() {
    CDocOb& requester = AnyRequester();
    auto ticket = std::make_shared<Ticket>(Ticket{&requester});
    tickets.push_back(ticket);
    // No start at all, an existing file, a relative name with a backslash, a folder without a
    // name, and a folder that does not exist.
    const std::vector<std::string> starts = {"", folder.Path() + "a.sf2", "sub\\x", folder.Path() + "sub/", "/nonexistent/y"};
    ++asks;
    app.ChooseFileThen(requester, Below(2) == 0, Any(std::vector<std::string>{"sf2", "fxb", "bmp", "wav"}), Any(starts),
                       [this, ticket](const std::string& name) {
                         EXPECT_FALSE(ticket->dropped) << "a call for a requester that went: " << name;
                         EXPECT_FALSE(name.empty());
                         ticket->requester->GetName();  // touches it: a dead one shows under the sanitizers
                         ++calls;
                       },
                       [ticket] {
                         EXPECT_FALSE(ticket->dropped) << "a cancel for a requester that went";
                         ticket->requester->GetName();
                       });
  }
  void Step() {
    // Values 15 to 21 fall to the default, so about a third of the steps pump. Each other value
    // has one chance in 22: 30000 steps give some 1360 requests.
    switch (Below(22)) {
      case 0: Ask(); break;
      // Reaches from -400 to 999 across and -300 to 799 down, beyond every edge of the largest
      // screen; the next case stays within 600 by 480.
      case 1: screen->Move(Below(1400) - 400, Below(1100) - 300); break;
      case 2: screen->Move(Below(600), Below(480)); break;
      case 3: screen->Press(static_cast<MouseButton>(Below(3))); break;
      // Presses and releases are drawn independently, so buttons can be pressed twice, left down,
      // or released without a press.
      case 4: screen->Release(static_cast<MouseButton>(Below(3))); break;
      case 5: screen->Wheel(Below(7) - 3); break;
      case 6:
      case 7: {
        const std::vector<unsigned> keys = {platform::ui::VK_TAB,    platform::ui::VK_RETURN, platform::ui::VK_ESCAPE,
                                            platform::ui::VK_UP,     platform::ui::VK_DOWN,   platform::ui::VK_SPACE,
                                            platform::ui::VK_HOME,   platform::ui::VK_END,    platform::ui::VK_BACK,
                                            platform::ui::VK_F4,     platform::ui::VK_SHIFT,  'A'};
        Below(4) == 0 ? screen->KeyDown(static_cast<unsigned>(Below(256))) : screen->Key(Any(keys));
        break;
      }
      case 8: screen->KeyUp(static_cast<unsigned>(Below(256))); break;
      case 9: screen->Type(Any(std::vector<std::string>{"a", "sub", "..", "B.SF2", "new", "x.wav"})); break;
      case 10: screen->Step(static_cast<std::uint32_t>(Below(400))); break;
      case 11:
        if (auto* chooser = ui_test::OpenChooser(*screen); chooser != nullptr && chooser->List().GetCount() > 0) {
          const int row = chooser->List().GetTopIndex() + Below(chooser->List().VisibleRows());
          // The list may have fewer rows than it has room for: with 4 rows and room for 10, a draw
          // of 7 names no row and is skipped.
          if (row < chooser->List().GetCount()) ui_test::DoubleClickRow(*screen, *chooser, row);
        }
        break;
      case 12:
        if (!requesters.empty() && Below(3) == 0) {
          const std::size_t at = static_cast<std::size_t>(Below(static_cast<int>(requesters.size())));
          DropTickets(requesters[at]);
          requesters[at]->Delete();
          requesters.erase(requesters.begin() + static_cast<std::ptrdiff_t>(at));
        }
        break;
      case 13:
        if (!requesters.empty() && Below(3) == 0) {
          CDocOb* removed = Any(requesters);
          DropTickets(removed);
          // The object stays alive and in the list, so it can ask again later with a fresh ticket
          // that is not dropped.
          removed->Notify(notify_code::kRemoved);
        }
        break;
      case 14:
        if (Below(6) == 0) {
          // Closing the editor cancels open requests, and those calls are legitimate, so the
          // tickets are marked only afterwards. From then on a call for any of them is an error.
          app.SetChooserScreen(nullptr);
          for (const auto& ticket : tickets) ticket->dropped = true;
          screen.reset();
          OpenEditor();
        }
        break;
      default: screen->Pump(); break;
    }
  }
  void CheckModals() {
    const platform::ui::Window* top = screen->Get().TopModal();
    // IsWindow comes first, so that a modal pointer left behind is caught before GetParent reads
    // through it.
    ASSERT_TRUE(top == nullptr || platform::ui::IsWindow(top));
    ASSERT_TRUE(top == nullptr || top->GetParent() == &screen->Root());
  }

  TestApp app;
  TestDocument document{app};
  std::unique_ptr<CContainer> root = MakeRoot(document, "Main");
  TempFolder folder;
  // The fixed seed repeats the same sequence on each run with the same standard library, so a
  // failure can be reproduced.
  std::mt19937 random{20260321};
  std::unique_ptr<HeadlessScreen> screen;
  std::vector<CDocOb*> requesters;
  std::vector<std::shared_ptr<Ticket>> tickets;
  int asks = 0;
  int calls = 0;
};

TEST(FileChoiceSoak, RandomInputRequestersThatGoAndClosedEditorsStayConsistent) {
  ChooserSoak soak;
  for (int step = 0; step < 30000; ++step) {
    soak.Step();
    // Checks after 150 of the 30000 steps; a failed ASSERT leaves only CheckModals, and the loop
    // goes on.
    if (step % 200 == 0) soak.CheckModals();
  }
  soak.screen->Pump();
  soak.screen->Pump();
  soak.CheckModals();
  // Lower bounds that keep the run from passing without exercising anything.
  EXPECT_GT(soak.asks, 500);
  EXPECT_GT(soak.calls, 10) << "users confirmed often enough to matter";
}

}  // namespace
}  // namespace app_test
