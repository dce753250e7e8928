// A keyboard and a scope on a headless editor: the window thread plays the keyboard with the
// mouse and paints the scope's captures at each idle call while a host thread plays notes
// through the patch. The effect is made in the program (as the demo's
// editor tests make it), from a project written as the ".dat" beside it.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "document/container.h"
#include "document/cug.h"
#include "document/document_services.h"
#include "document/plug.h"
#include "plugin/effect/demo_editor.h"
#include "plugin/effect/effect_fixture.h"
#include "plugin/effect/project_player.h"
#include "plugin/ov_vst_editor.h"

namespace effect_test {
namespace {

constexpr VstInt32 kBlock = 64;
// Where the panels' windows lie in the editor: each box's thick edge takes 3 pixels.
constexpr Rect kKeyboardRect{10, 10, 313, 53};
constexpr Rect kScopeRect{320, 5, 420, 105};

// Host notes drive a voice's gate into the scope's "Signal B" and its pitch into the oscillator
// on "Signal A"; the keyboard's notes leave the patch.
std::vector<std::uint8_t> KeyboardAndScopeProject() {
  Project project("Panels");
  CUG& keyboard = project.Add("KeyBoard");
  keyboard.SetViewRect(view_kind::kPanel, kKeyboardRect);
  project.ConnectToOutside(keyboard.GetPlug("MIDI Out"));
  CUG& voice = project.Add("Midi to CV");
  project.ConnectToOutside(voice.GetPlug("MIDI In"));
  CUG& oscillator = project.Add("Oscillator");
  project.Connect(voice.GetPlug("Pitch"), oscillator.GetPlug("Pitch"));
  CUG& scope = project.Add("Scope");
  scope.SetViewRect(view_kind::kPanel, kScopeRect);
  project.Connect(oscillator.GetPlug("Audio Out"), scope.GetPlug("Signal A"));
  project.Connect(voice.GetPlug("Gate"), scope.GetPlug("Signal B"));
  project.ConnectToOutside(oscillator.GetPlug("Audio Out"));
  project.Document().SetEditorSize(430, 110);
  return project.Bytes();
}

// Note-ons and note-offs of C4 to B4 in turn, one a block.
VstMidiEvent NoteAt(int block) {
  return Midi(0, block % 2 == 0 ? 0x90 : 0x80, 60 + block / 2 % 12, block % 2 == 0 ? 100 : 0);
}

bool HasPixel(const platform::gfx::Bitmap& buffer, const Rect& area, std::uint32_t pixel) {
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      if (buffer.Pixel(x, y) == pixel) return true;
    }
  }
  return false;
}

TEST(KeyboardScopeThreadsTest, TheEditorPlaysAKeyboardAndPaintsAScopeWhileTheHostPlaysNotes) {
  WriteBesideProgram(KeyboardAndScopeProject());
  DemoEffect effect(kBlock);
  ASSERT_TRUE(effect.Made());
  ASSERT_TRUE(effect.OpenEditor());
  bool keyShown = false;
  const platform::gfx::Bitmap& buffer = *effect.Editor().GetScreen()->Buffer();
  const Rect scope{kScopeRect.left, kScopeRect.top, kScopeRect.right - 3, kScopeRect.bottom - 3};
  WhileTheHostPlays(effect, NoteAt, [&] {
    for (int round = 0; round < 60; ++round) {
      const Point key{kKeyboardRect.left + 5 + round % 25 * 10, kKeyboardRect.top + 30};
      effect.Input().Move(key);
      effect.Input().Button(true);
      effect.Dispatch(effEditIdle);
      keyShown = keyShown || effect.Editor().GetScreen()->Buffer()->Pixel(key.x, key.y) == 0xFF0000;
      effect.Input().Move({key.x + 10, key.y});
      effect.Input().Button(false);
      effect.Dispatch(effEditIdle);
    }
    // On a loaded machine the host thread may have played few blocks by now: idle on until both
    // traces have been captured and painted (bounded).
    for (int round = 0; round < 100000 && !(HasPixel(buffer, scope, 0x00FF00) && HasPixel(buffer, scope, 0xFAFA00));
         ++round) {
      effect.Dispatch(effEditIdle);
    }
  });
  effect.Dispatch(effEditIdle);
  EXPECT_TRUE(keyShown) << "a pressed key shows red at the next idle";
  EXPECT_TRUE(HasPixel(buffer, scope, 0x006400)) << "the grid";
  EXPECT_TRUE(HasPixel(buffer, scope, 0x00FF00)) << "the oscillator";
  EXPECT_TRUE(HasPixel(buffer, scope, 0xFAFA00)) << "the gate";
}

}  // namespace
}  // namespace effect_test
