// The panel keyboard on the effect's headless editor, as a user plays it: a computer key's note
// ends when the key goes up, whichever visual has the keys by then and whatever became of the
// keyboard's window meanwhile. Checked by the notes the effect sends the host.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "document/container.h"
#include "document/plug.h"
#include "modules/ui/ctab_box.h"
#include "modules/ui/ctl_keyboard.h"
#include "modules/ui/ctl_slider.h"
#include "plugin/effect/demo_editor.h"
#include "plugin/effect/effect_fixture.h"
#include "plugin/effect/project_player.h"
#include "plugin/ov_vst_editor.h"
#include "plugin/ov_vst_view.h"
#include "widgets/bitmap_control.h"

namespace effect_test {
namespace {

using Notes = std::vector<std::pair<int, int>>;
const Notes kQOn{{0x90, 60}};
const Notes kQOff{{0x80, 60}};

// A keyboard whose notes leave the patch and a knob beside it; with a paged group, the keyboard
// lies on the group's first page.
std::vector<std::uint8_t> KeyboardProject(bool inPagedGroup) {
  Project project("Keys");
  CUG& keyboard = project.Add("KeyBoard");
  project.ConnectToOutside(keyboard.GetPlug("MIDI Out"));
  CUG& knob = project.Add("Slider");
  knob.SetName("Knob");
  knob.GetPlug("Appearance")->SetValueText(std::to_string(Ctl_Slider::kKnob));
  knob.SetViewRect(view_kind::kPanel, {330, 10, 400, 90});
  if (inPagedGroup) {
    keyboard.SetViewRect(view_kind::kPanel, {5, 5, 308, 48});
    auto& group = dynamic_cast<CTabBox&>(AddOnPanel(project.Main(), "Paged Group", {10, 10, 320, 70}));
    group.AddAssignment(keyboard, 0);
  } else {
    keyboard.SetViewRect(view_kind::kPanel, {10, 10, 313, 53});
  }
  project.Document().SetEditorSize(410, 100);
  return project.Bytes();
}

CContainer& MainOf(ov_vst_editor& editor) { return dynamic_cast<CContainer&>(*editor.GetView().GetDocOb()); }

CTabBox& PagedGroupOf(ov_vst_editor& editor) {
  for (const auto& child : MainOf(editor).GetChildren()) {
    if (auto* group = dynamic_cast<CTabBox*>(child.get())) return *group;
  }
  throw std::logic_error("no paged group");
}

struct KeyboardEditor {
  explicit KeyboardEditor(bool inPagedGroup) {
    WriteBesideProgram(KeyboardProject(inPagedGroup));
    effect = std::make_unique<DemoEffect>();
    if (!effect->Made() || !effect->OpenEditor()) throw std::runtime_error("the effect or its editor");
    effect->Dispatch(effEditIdle);
    keyboard = dynamic_cast<Ctl_Keyboard2*>(ModuleOfClass(Editor(), Ctl_Keyboard2::kClassRecord));
    if (keyboard == nullptr) throw std::runtime_error("no keyboard");
    // Two clicks on the hold corner give the panel the keys and leave hold off.
    const Point corner = InOwnerDrawn(Editor(), *keyboard, {2, 2});
    effect->Click(corner);
    effect->Click(corner);
  }
  ov_vst_editor& Editor() { return effect->Editor(); }
  CMyBmpCtrl& Knob() { return KnobOf(Editor(), *SliderOf(Editor(), "Knob")); }
  // The notes of the next block.
  Notes Sent() {
    effect->Run(1);
    return effect->TakeSentNotes();
  }
  void KeyDown(unsigned vk) {
    effect->Input().KeyDown(vk);
    effect->Dispatch(effEditIdle);
  }
  void KeyUp(unsigned vk) {
    effect->Input().KeyUp(vk);
    effect->Dispatch(effEditIdle);
  }

  std::unique_ptr<DemoEffect> effect;
  Ctl_Keyboard2* keyboard = nullptr;
};

// The knob takes the keys from the panel while Q is held; it keeps every key but the arrows to
// itself, yet Q's release still ends Q's note, and nothing more ends at the editor's close.
TEST(KeyboardOnTheEditorTest, AKeysNoteEndsWhenItGoesUpWhileAKnobHasTheKeys) {
  const struct {
    const char* name;
    std::function<void(KeyboardEditor&)> takeTheKeys;
  } cases[] = {
      {"a click on the knob", [](KeyboardEditor& editor) { editor.effect->Click(BelowCentre(editor.Knob())); }},
      {"a drag of the knob", [](KeyboardEditor& editor) { editor.effect->DragDown(BelowCentre(editor.Knob()), 10); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    KeyboardEditor editor(false);
    editor.KeyDown('Q');
    ASSERT_EQ(editor.Sent(), kQOn);
    c.takeTheKeys(editor);
    ASSERT_EQ(editor.Sent(), Notes{});
    editor.KeyUp('Q');
    EXPECT_EQ(editor.Sent(), kQOff);
    EXPECT_FALSE(editor.keyboard->IsKeyOn(60));
    editor.effect->Dispatch(effEditClose);
    ASSERT_TRUE(editor.effect->OpenEditor());
    editor.effect->Dispatch(effEditIdle);
    EXPECT_EQ(editor.Sent(), Notes{});
  }
}

// The keyboard's window goes while Q is held, the editor staying open: the note ends then, and
// Q's release later ends nothing more.
TEST(KeyboardOnTheEditorTest, AKeysNoteEndsWhenTheKeyboardsWindowGoes) {
  const struct {
    const char* name;
    bool inPagedGroup;
    std::function<void(ov_vst_editor&)> change;
  } cases[] = {
      {"the paged group shows another page", true,
       [](ov_vst_editor& editor) { PagedGroupOf(editor).GetPlug("Page")->SetValueText("1"); }},
      {"the panel takes another skin", false, [](ov_vst_editor& editor) { MainOf(editor).SetSkin(MainOf(editor).GetSkin()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    KeyboardEditor editor(c.inPagedGroup);
    editor.KeyDown('Q');
    ASSERT_EQ(editor.Sent(), kQOn);
    c.change(editor.Editor());
    editor.effect->Dispatch(effEditIdle);
    EXPECT_EQ(editor.Sent(), kQOff);
    EXPECT_FALSE(editor.keyboard->IsKeyOn(60));
    editor.KeyUp('Q');
    EXPECT_EQ(editor.Sent(), Notes{});
  }
}

}  // namespace
}  // namespace effect_test
