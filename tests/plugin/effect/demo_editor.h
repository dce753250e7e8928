// The demo effect made in the program, as a host makes it (its project is the ".dat" beside the
// program), with the automation the host got counted; its editor's panel shows the sliders'
// knobs and readouts, and takes the parameters' own editors too, which the tests drag, click and
// type into inside the host's idle calls.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/geometry.h"
#include "platform/ui/screen.h"
#include "plugin/ov_vst.h"
#include "support/no_display.h"

class CMyBmpCtrl;
class CMyEdit;
class CMyOwnerDrawn;
class CUG;
class CVisualOb;
class Ctl_Slider;
class generic_parameter;
class hasOwnerDrawn;
class ov_vst_editor;
namespace platform::archive {
class ClassRecord;
}

namespace effect_test {

// A headless backend whose pointer and key events wait for the next pump, as a window system's do.
class QueuedInput : public ui_test::NoDisplay {
 public:
  void Poll(platform::ui::Screen& screen) override;
  // Editor coordinates.
  void Move(Point at) { events_.push_back({kMove, at}); }
  void Button(bool down, platform::ui::MouseButton button = platform::ui::MouseButton::left) {
    events_.push_back({down ? kDown : kUp, {}, 0, button});
  }
  // Pressed and released, with the character the screen makes of it; or pressed only, or
  // released only.
  void Key(unsigned vk);
  void KeyDown(unsigned vk) { events_.push_back({kKeyDown, {}, vk}); }
  void KeyUp(unsigned vk) { events_.push_back({kKeyUp, {}, vk}); }
  // Each byte as its key, with Shift for capitals.
  void Type(const std::string& text);

 private:
  enum Kind { kMove, kDown, kUp, kKeyDown, kKeyUp };
  struct Event {
    Kind kind;
    Point at;
    unsigned vk = 0;
    platform::ui::MouseButton button = platform::ui::MouseButton::left;
  };
  std::vector<Event> events_;
};

// The side of a frame of "knob_med" in the default skin, 64 frames from 0 % to 100 %.
inline constexpr int kKnobFrameSide = 48;

// The main container's module (slider) of that title in the editor's document; null when none.
CUG* ModuleOf(ov_vst_editor& editor, const char* title);
Ctl_Slider* SliderOf(ov_vst_editor& editor, const char* title);
// The main container's first module of exactly that document class; null when none.
CUG* ModuleOfClass(ov_vst_editor& editor, const platform::archive::ClassRecord& documentClass);
// The owner's window on the editor's panel (std::logic_error when it has none), and a point of
// it in editor coordinates.
CMyOwnerDrawn& OwnerDrawnOf(ov_vst_editor& editor, const hasOwnerDrawn& owner);
Point InOwnerDrawn(ov_vst_editor& editor, const hasOwnerDrawn& owner, Point at);
// The visual (given to the panel) on top of the panel's visuals at the rect, open.
CVisualOb& PlaceOnPanel(ov_vst_editor& editor, CVisualOb& visual, const Rect& rect);
// The first visual of the editor's panel that the test accepts; null when none.
CVisualOb* FindOnPanel(ov_vst_editor& editor, const std::function<bool(CVisualOb&)>& wanted);
// The first visual of the class on the editor's panel; null when none.
template <class T>
T* FindOnPanel(ov_vst_editor& editor) {
  return dynamic_cast<T*>(FindOnPanel(editor, [](CVisualOb& visual) { return dynamic_cast<T*>(&visual) != nullptr; }));
}
// A module's widgets in its box on the editor's panel; std::logic_error when the panel has
// none: the first bitmap control of that image driven by the parameter, a slider's knob and its
// readout.
CMyBmpCtrl& BitmapOf(ov_vst_editor& editor, const generic_parameter& parameter, const std::string& image);
CMyBmpCtrl& KnobOf(ov_vst_editor& editor, Ctl_Slider& slider);
CMyEdit& ReadoutOf(ov_vst_editor& editor, Ctl_Slider& slider);
// The editor the parameter makes of itself, open on the editor's panel at the point.
CVisualOb& AddEditor(ov_vst_editor& editor, generic_parameter& parameter, Point topLeft);
// Where the drags start: the knob's centre column, 5 pixels below its centre (editor coordinates).
Point BelowCentre(CMyBmpCtrl& knob);

class DemoEffect {
 public:
  // Resumed at 48 kHz; the editors it opens are headless, on queued pointers, unless it is told
  // to use the X11 backend.
  explicit DemoEffect(VstInt32 blockSize = 64, bool headless = true);
  ~DemoEffect();
  DemoEffect(const DemoEffect&) = delete;
  DemoEffect& operator=(const DemoEffect&) = delete;

  bool Made() const { return made_; }
  AEffect* Record() const { return effect_->getAeffect(); }
  VstIntPtr Dispatch(VstInt32 opcode, VstIntPtr value = 0, void* ptr = nullptr);
  // The host parameter's display text.
  std::string Display(VstInt32 index);
  void Run(int blocks);
  // The events go with the next block.
  void SendEvents(VstEvents& events) { Dispatch(effProcessEvents, 0, &events); }
  // In the parent window (any value for the headless backend); false when it does not open.
  bool OpenEditor(unsigned long parent = 1);
  ov_vst_editor& Editor() const;
  // The input of the headless editor opened last.
  QueuedInput& Input() const { return *input_; }
  // Press at the point, one-pixel moves down (up for a negative count), release: one idle after
  // each.
  void DragDown(Point from, int steps);
  // Press and release at the point, then one idle.
  void Click(Point at);
  // The host parameter's audioMasterAutomate calls so far, from every effect of the program.
  static int Automations(VstInt32 index);
  // The notes this effect sent the host since the last call, as (status, key) pairs in order.
  std::vector<std::pair<int, int>> TakeSentNotes();
  // The last block's samples of the output.
  const std::vector<float>& Output(int index) const;

 private:
  bool made_ = false;
  std::unique_ptr<OvVst> effect_;
  QueuedInput* input_ = nullptr;
  VstInt32 block_;
  std::vector<std::vector<float>> samples_;
  std::vector<float*> inputs_;
  std::vector<float*> outputs_;
};

// The editor's part runs on this thread while a host thread plays the effect a block at a time,
// each block with the one MIDI event that eventAt(block) gives, until the part is done.
void WhileTheHostPlays(DemoEffect& effect, const std::function<VstMidiEvent(int block)>& eventAt,
                       const std::function<void()>& editorPart);

}  // namespace effect_test
