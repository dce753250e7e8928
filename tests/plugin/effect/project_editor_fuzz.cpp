// Reads a project from hostile bytes and works its editor as a host and a user do: the effect made
// from it is resumed, its editor opens on a headless screen and paints, takes presses, drags and
// keys at points of its panel with an idle and a block of audio after each, idles and closes. A
// refused project is an answer; a crash, a hang or a leak is a finding.
//
// The input: a script of kActions actions, then the project (project_editor_fuzz_input.h).

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "gui/gui_fixtures.h"
#include "gui/visual_ob.h"
#include "platform/ui/screen.h"
#include "plugin/effect/demo_editor.h"
#include "plugin/effect/project_editor_fuzz_input.h"
#include "plugin/effect/project_player.h"
#include "plugin/ov_vst_editor.h"
#include "plugin/ov_vst_view.h"

namespace {

using effect_test::DemoEffect;
using namespace effect_test::editor_fuzz;
namespace ui = platform::ui;

// The point of the panel that the action aims at, in editor coordinates: inside the visual that
// it picks among the panel's content and everything below it, kept on the editor's screen.
Point AimedPoint(ov_vst_editor& editor, const Action& action) {
  CVisualOb& content = *editor.GetView().GetContent();
  std::vector<CVisualOb*> visuals = gui_test::AllBelow<CVisualOb>(content);
  visuals.insert(visuals.begin(), &content);
  CVisualOb& aimed = *visuals[action.target % visuals.size()];
  const Rect r = aimed.GetRect();
  const Point inside{static_cast<std::int32_t>(r.left + r.Width() * action.x / 256),
                     static_cast<std::int32_t>(r.top + r.Height() * action.y / 256)};
  ui::Screen& screen = *editor.GetScreen();
  const Point onScreen = aimed.GetParent() != nullptr ? aimed.GetParent()->LocalToScreen(inside) : inside;
  const Point origin = aimed.GetParent() != nullptr ? screen.Origin() : Point{};
  return {std::clamp(onScreen.x - origin.x, 0, screen.Buffer()->Width() - 1),
          std::clamp(onScreen.y - origin.y, 0, screen.Buffer()->Height() - 1)};
}

void Perform(DemoEffect& effect, const Action& action) {
  effect_test::QueuedInput& input = effect.Input();
  ov_vst_editor& editor = effect.Editor();
  if (!editor.IsOpen()) return;
  const Point at = AimedPoint(editor, action);
  switch (action.kind % kKinds) {
    case kClick: effect.Click(at); break;
    case kRightClick:
      input.Move(at);
      input.Button(true, ui::MouseButton::right);
      input.Button(false, ui::MouseButton::right);
      effect.Dispatch(effEditIdle);
      break;
    case kDrag: {
      const Point step = DragStep(action.argument);
      input.Move(at);
      input.Button(true);
      effect.Dispatch(effEditIdle);
      for (int i = 1; i <= kDragMoves; ++i) {
        input.Move({at.x + i * step.x, at.y + i * step.y});
        effect.Dispatch(effEditIdle);
      }
      input.Button(false);
      effect.Dispatch(effEditIdle);
      break;
    }
    case kKey:
      input.Key(KeyOf(action.argument));
      effect.Dispatch(effEditIdle);
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  effect_test::KeepMessagesQuiet();
  // Recorders in an input write their files into the current folder: keep them out of the tree.
  std::string folder = (std::filesystem::temp_directory_path() / "ov_project_editor_fuzz-XXXXXX").string();
  if (::mkdtemp(folder.data()) == nullptr || ::chdir(folder.c_str()) != 0) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Script script = ReadScript(std::span(data, size));
  effect_test::WriteBesideProgram(script.project);
  DemoEffect effect;
  if (!effect.Made() || !effect.OpenEditor()) return 0;
  effect.Dispatch(effEditIdle);
  for (const Action& action : script.actions) {
    Perform(effect, action);
    effect.Run(1);
  }
  effect.Dispatch(effEditIdle);
  effect.Dispatch(effEditClose);
  return 0;
}
