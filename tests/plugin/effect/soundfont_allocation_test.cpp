// processReplacing allocates nothing while another thread works the SoundFont fixture's panel (the
// ".dat" beside this program): programs chosen from the menu at the arrow, the channel switched
// off and on, each followed by its repaint.
#include <gtest/gtest.h>

#include "platform/ui/menu.h"
#include "plugin/effect/editor_allocation_fixture.h"

namespace effect_test {
namespace {

// The program arrow and the channel toggle of the panel below its caption, in editor coordinates.
constexpr Point kProgramArrow{96, 40};
constexpr Point kToggle{50, 17};

TEST_F(EditorAllocationTest, ProcessingAllocatesNothingWhileAnotherThreadWorksTheSoundFontPanel) {
  std::size_t choice = 0;
  ExpectNoAllocationsWhile([&] {
    demo.Click(kProgramArrow);
    if (platform::ui::MenuPopup* menu = platform::ui::TrackedMenu()) {
      menu->Choose(++choice % menu->Items().size());
      demo.Dispatch(effEditIdle);
    }
    demo.Click(kToggle);
    demo.Click(kToggle);
  });
  EXPECT_GT(choice, 0u) << "the program menu opened";
}

}  // namespace
}  // namespace effect_test
