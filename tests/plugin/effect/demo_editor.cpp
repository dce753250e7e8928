/*
 * Plays an effect inside the test program, with a host callback and, if asked, a headless window
 * backend. Click and DragDown queue input in QueuedInput and then dispatch effEditIdle; Poll
 * replays the queue to the screen. The lookup functions start from the editor's view and find
 * modules in its document or widgets on its panel, whose window positions tell a test where to
 * click. What the effects report to the callback gathers in file-wide state shared by all of them,
 * hence the atomics and the mutex.
 */
#include "plugin/effect/demo_editor.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <latch>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "app/doc_base.h"
#include "document/container.h"
#include "gui/gui_fixtures.h"
#include "gui/owner_drawn.h"
#include "modules/ui/ctl_slider.h"
#include "platform/ui/headless.h"
#include "plugin/ov_vst_editor.h"
#include "plugin/ov_vst_view.h"
#include "widgets/bitmap_control.h"
#include "widgets/param_controls.h"

namespace effect_test {
namespace {

// Counts per parameter index, summed over all effects in the program and never reset here, so a
// test has to compare the count before and after its action.
std::array<std::atomic<int>, 16> g_automations{};

// The effect pointer is only compared, to tell whose note it was; the status has its channel
// removed.
struct SentNote {
  AEffect* effect;
  int status;
  int key;
};
std::mutex g_sentMutex;
std::vector<SentNote> g_sent;

void RecordNotes(AEffect* effect, const VstEvents& events) {
  const std::lock_guard lock(g_sentMutex);
  for (VstInt32 i = 0; i < events.numEvents; ++i) {
    const VstEvent* event = vstEventAt(events, i);
    if (event == nullptr || event->type != kVstMidiType) continue;
    const auto& midi = *reinterpret_cast<const VstMidiEvent*>(event);
    // The mask drops the channel: 0x93, a note on for the fourth channel, is kept as 0x90.
    // Velocity is not recorded, so a note on with velocity 0 still counts as 0x90.
    const int status = static_cast<unsigned char>(midi.midiData[0]) & 0xF0;
    if (status == 0x80 || status == 0x90) g_sent.push_back({effect, status, static_cast<unsigned char>(midi.midiData[1])});
  }
}

// May be called from the playing thread as well as the editor's. It answers 1 for events it has
// taken, 2400 (VST 2.4) for the version and 0 for the rest.
VstIntPtr Host(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr, void* ptr, float) {
  if (opcode == audioMasterAutomate && index >= 0 && static_cast<std::size_t>(index) < g_automations.size()) {
    ++g_automations[static_cast<std::size_t>(index)];
  }
  if (opcode == audioMasterProcessEvents && ptr != nullptr) {
    RecordNotes(effect, *static_cast<const VstEvents*>(ptr));
    return 1;
  }
  return opcode == audioMasterVersion ? 2400 : 0;
}

}  // namespace

// Queued positions are relative to the window while the screen takes them with its origin added:
// (8, 8) with an origin of (100, 50) becomes (108, 58). The loop walks events_ itself, so nothing
// called from it may queue more input.
void QueuedInput::Poll(platform::ui::Screen& screen) {
  const Point origin = screen.Origin();
  for (const Event& event : events_) {
    switch (event.kind) {
      case kMove: screen.MouseMove({origin.x + event.at.x, origin.y + event.at.y}); break;
      case kDown:
      case kUp: screen.MouseButtonEvent(event.button, event.kind == kDown); break;
      case kKeyDown: screen.KeyEvent(event.vk, true, screen.TranslateKey(event.vk)); break;
      case kKeyUp: screen.KeyEvent(event.vk, false, 0); break;
    }
  }
  events_.clear();
}

void QueuedInput::Key(unsigned vk) {
  KeyDown(vk);
  KeyUp(vk);
}

// An 'A' becomes Shift down, key down, key up, Shift up. Shift is queued as a key of its own
// because Poll, not this method, translates keys to characters.
void QueuedInput::Type(const std::string& text) {
  for (const char c : text) {
    const bool upper = c >= 'A' && c <= 'Z';
    if (upper) events_.push_back({kKeyDown, {}, platform::ui::VK_SHIFT});
    Key(platform::ui::KeyForCharacter(c));
    if (upper) events_.push_back({kKeyUp, {}, platform::ui::VK_SHIFT});
  }
}

namespace {

// Searches only the main container's own modules, not those nested deeper; the first match wins,
// so a repeated title finds the earlier module. Null means no match or a document object that is
// no container.
CUG* FirstModuleWhere(ov_vst_editor& editor, const std::function<bool(CUG&)>& wanted) {
  auto* main = dynamic_cast<CContainer*>(editor.GetView().GetDocOb());
  if (main == nullptr) return nullptr;
  for (CUG* module : main->Modules()) {
    if (wanted(*module)) return module;
  }
  return nullptr;
}

}  // namespace

CUG* ModuleOf(ov_vst_editor& editor, const char* title) {
  return FirstModuleWhere(editor, [&](CUG& module) { return module.GetName() == title; });
}

CUG* ModuleOfClass(ov_vst_editor& editor, const platform::archive::ClassRecord& documentClass) {
  // Comparing the records' addresses matches the exact class; a derived class with a record of its
  // own is not found.
  return FirstModuleWhere(editor, [&](CUG& module) { return &module.GetRuntimeClass() == &documentClass; });
}

Ctl_Slider* SliderOf(ov_vst_editor& editor, const char* title) { return dynamic_cast<Ctl_Slider*>(ModuleOf(editor, title)); }

CVisualOb& PlaceOnPanel(ov_vst_editor& editor, CVisualOb& visual, const Rect& rect) {
  editor.GetView().GetContent()->AddChild(&visual, true);
  visual.SetRect(rect);
  visual.Open();
  return visual;
}

namespace {

// On top of the panel's visuals, open, at its preferred size (known once it is open).
CVisualOb& PlaceAtPreferredSize(ov_vst_editor& editor, CVisualOb& visual, Point topLeft) {
  PlaceOnPanel(editor, visual, Rect{topLeft.x, topLeft.y, topLeft.x + 1, topLeft.y + 1});
  const Point size = visual.GetPreferredSize();
  visual.SetRect({topLeft.x, topLeft.y, topLeft.x + size.x, topLeft.y + size.y});
  return visual;
}

}  // namespace

namespace {

// A mapper that is no ParamWatcher makes the cast null and simply does not match; the parameter is
// compared by identity, not by value.
bool MapsParameter(CMyBmpCtrl& control, const generic_parameter& parameter) {
  auto* watcher = dynamic_cast<ParamWatcher*>(&control.GetMapper());
  return watcher != nullptr && watcher->GetParameter() == &parameter;
}

// Throws when nothing matches, so callers can return references without a null check. The
// predicate has already tested the type, so the final cast cannot fail.
template <class Widget>
Widget& WidgetOf(ov_vst_editor& editor, const std::function<bool(Widget&)>& wanted) {
  CVisualOb* found = FindOnPanel(editor, [&](CVisualOb& visual) {
    auto* widget = dynamic_cast<Widget*>(&visual);
    return widget != nullptr && wanted(*widget);
  });
  if (found == nullptr) throw std::logic_error("the editor's panel lacks the widget");
  return dynamic_cast<Widget&>(*found);
}

}  // namespace

CVisualOb* FindOnPanel(ov_vst_editor& editor, const std::function<bool(CVisualOb&)>& wanted) {
  return gui_test::FindBelow(*editor.GetView().GetContent(), wanted);
}

// The image name alone would not do, as several controls may show the same image; the parameter
// picks out the right one.
CMyBmpCtrl& BitmapOf(ov_vst_editor& editor, const generic_parameter& parameter, const std::string& image) {
  return WidgetOf<CMyBmpCtrl>(editor, [&](CMyBmpCtrl& control) {
    return control.GetImageName() == image && MapsParameter(control, parameter);
  });
}

CMyOwnerDrawn& OwnerDrawnOf(ov_vst_editor& editor, const hasOwnerDrawn& owner) {
  return WidgetOf<CMyOwnerDrawn>(editor, [&](CMyOwnerDrawn& window) { return &window.GetOwner() == &owner; });
}

Point InOwnerDrawn(ov_vst_editor& editor, const hasOwnerDrawn& owner, Point at) {
  const Rect r = OwnerDrawnOf(editor, owner).GetRectInWindow();
  return {static_cast<std::int32_t>(r.left) + at.x, static_cast<std::int32_t>(r.top) + at.y};
}

CMyBmpCtrl& KnobOf(ov_vst_editor& editor, Ctl_Slider& slider) { return BitmapOf(editor, slider, "knob_med"); }

CMyEdit& ReadoutOf(ov_vst_editor& editor, Ctl_Slider& slider) {
  return WidgetOf<CMyEdit>(editor, [&](CMyEdit& readout) { return readout.GetParameter() == &slider; });
}

CVisualOb& AddEditor(ov_vst_editor& editor, generic_parameter& parameter, Point topLeft) {
  return PlaceAtPreferredSize(editor, *parameter.CreateEditor(), topLeft);
}

Point BelowCentre(CMyBmpCtrl& knob) {
  const Rect r = knob.GetRectInWindow();
  return {static_cast<std::int32_t>(r.left + r.Width() / 2), static_cast<std::int32_t>(r.top + r.Height() / 2 + 5)};
}

// The maker is set before the effect exists and captures this, so the destructor has to clear it.
// input_ only points at the backend handed over to the editor and is valid no longer than that
// backend.
DemoEffect::DemoEffect(VstInt32 blockSize, bool headless) : block_(blockSize) {
  if (headless) ov_vst_editor::SetBackendMaker([this](unsigned long, int, int, platform::gfx::Point* origin, std::string*) {
    *origin = platform::ui::kHeadlessOrigin;
    auto backend = std::make_unique<QueuedInput>();
    input_ = backend.get();
    return backend;
  });
  effect_ = std::make_unique<OvVst>(Host, made_);
  // The constructor's flag reports failure; turned over, true means the effect was made.
  made_ = !made_;
  if (!made_) return;
  AEffect* e = Record();
  e->dispatcher(e, effSetSampleRate, 0, 0, nullptr, 48000.0f);
  Dispatch(effSetBlockSize, block_);
  Dispatch(effMainsChanged, 1);
  // Silence in, as a host gives a project with inputs.
  const auto inputs = static_cast<std::size_t>(std::max(e->numInputs, 0));
  // One list holds the input buffers first and the outputs after them: with two of each, 0 and 1
  // are inputs, 2 and 3 outputs. inputs_ and outputs_ point into it, so it must not be resized
  // afterwards.
  samples_.assign(inputs + static_cast<std::size_t>(std::max(e->numOutputs, 0)), std::vector<float>(static_cast<std::size_t>(block_)));
  for (std::size_t i = 0; i < samples_.size(); ++i) (i < inputs ? inputs_ : outputs_).push_back(samples_[i].data());
}

DemoEffect::~DemoEffect() {
  if (made_) {
    Dispatch(effEditClose);
    Dispatch(effMainsChanged, 0);
    // Drops this effect's notes from the shared list while its record still exists; a later effect
    // at the same address would otherwise collect them.
    TakeSentNotes();
  }
  effect_.reset();
  ov_vst_editor::SetBackendMaker({});
}

VstIntPtr DemoEffect::Dispatch(VstInt32 opcode, VstIntPtr value, void* ptr) {
  AEffect* e = Record();
  return e->dispatcher(e, opcode, 0, value, ptr, 0.0f);
}

std::string DemoEffect::Display(VstInt32 index) {
  char text[64] = {};
  AEffect* e = Record();
  e->dispatcher(e, effGetParamDisplay, index, 0, text, 0.0f);
  return text;
}

// Each block uses the same buffers, so Output shows only the last one played.
void DemoEffect::Run(int blocks) {
  AEffect* e = Record();
  for (int i = 0; i < blocks; ++i) e->processReplacing(e, inputs_.data(), outputs_.data(), block_);
}

bool DemoEffect::OpenEditor(unsigned long parent) {
  return Dispatch(effEditOpen, 0, reinterpret_cast<void*>(parent)) == 1;
}

ov_vst_editor& DemoEffect::Editor() const { return static_cast<ov_vst_editor&>(*effect_->getEditor()); }

// Idles after every one-pixel move so that the editor handles each separately. Negative steps drag
// upwards: -3 from y = 50 visits 49, 48 and 47; 0 just presses and releases.
void DemoEffect::DragDown(Point from, int steps) {
  Input().Move(from);
  Input().Button(true);
  Dispatch(effEditIdle);
  const int step = steps < 0 ? -1 : 1;
  for (int i = 1; i <= std::abs(steps); ++i) {
    Input().Move({from.x, from.y + i * step});
    Dispatch(effEditIdle);
  }
  Input().Button(false);
  Dispatch(effEditIdle);
}

void DemoEffect::Click(Point at) {
  Input().Move(at);
  Input().Button(true);
  Input().Button(false);
  Dispatch(effEditIdle);
}

int DemoEffect::Automations(VstInt32 index) {
  return index >= 0 && static_cast<std::size_t>(index) < g_automations.size()
             ? g_automations[static_cast<std::size_t>(index)].load()
             : 0;
}

// Hands over this effect's notes and removes them, so the next call returns only newer ones. Both
// happen under one lock, and other effects' notes stay.
std::vector<std::pair<int, int>> DemoEffect::TakeSentNotes() {
  const std::lock_guard lock(g_sentMutex);
  std::vector<std::pair<int, int>> notes;
  AEffect* own = Record();
  std::erase_if(g_sent, [&](const SentNote& sent) {
    if (sent.effect != own) return false;
    notes.emplace_back(sent.status, sent.key);
    return true;
  });
  return notes;
}

const std::vector<float>& DemoEffect::Output(int index) const {
  // Skips the inputs at the front: with two inputs and two outputs, index 1 gives 4 - 2 + 1 = 3.
  return samples_.at(samples_.size() - outputs_.size() + static_cast<std::size_t>(index));
}

// eventAt runs on the host thread and editorPart on the caller's, so state they share needs its
// own protection. The latch releases both together, yet a very short editorPart may end before a
// block is played.
void WhileTheHostPlays(DemoEffect& effect, const std::function<VstMidiEvent(int block)>& eventAt,
                       const std::function<void()>& editorPart) {
  std::latch start(2);
  std::atomic<bool> done{false};
  std::thread host([&] {
    VstMidiEvent midi{};
    VstEvents events{};
    events.numEvents = 1;
    // The list keeps pointing at midi, so assigning midi in the loop is enough to renew the event
    // sent with each block.
    events.events[0] = reinterpret_cast<VstEvent*>(&midi);
    start.arrive_and_wait();
    for (int block = 0; !done.load(); ++block) {
      midi = eventAt(block);
      effect.SendEvents(events);
      effect.Run(1);
    }
  });
  start.arrive_and_wait();
  editorPart();
  done = true;
  host.join();
}

}  // namespace effect_test
