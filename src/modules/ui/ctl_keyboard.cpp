/*
 * Draws a piano keyboard and turns mouse presses and computer keys into key-down and key-up
 * notices for the engine object. Both inputs go through PressNote and ReleaseNote, which share
 * three records: m_keys marks the notes now on, m_holders which inputs hold each one, and
 * m_lastNote the note under the pressed mouse. With m_hold on, letting go ends nothing and a
 * second press on a note ends it. Paint reads m_keys back to colour the keys.
 */
#include "modules/ui/ctl_keyboard.h"

#include <algorithm>
#include <cstddef>

#include "engine/ug_base.h"
#include "gui/visual_ob.h"
#include "modules/midi/ug_midi_keyboard.h"
#include "modules/ui/panel_area.h"
#include "platform/gfx/dc.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"
#include "registry/module_class_binding.h"
#include "skins/skin_text_style.h"

const platform::archive::ClassRecord Ctl_Keyboard2::kClassRecord =
    platform::archive::ClassRecord::For<Ctl_Keyboard2>("Ctl_Keyboard2", 1);
const platform::archive::ClassRecord Ctl_Keyboard::kClassRecord =
    platform::archive::ClassRecord::For<Ctl_Keyboard>("Ctl_Keyboard", 1);

OV_DOCUMENT_CLASS(Ctl_Keyboard2);

namespace {

using platform::gfx::ColourRef;
using platform::gfx::Rgb;

constexpr ColourRef kWhite = Rgb(255, 255, 255);
constexpr ColourRef kBlack = Rgb(0, 0, 0);
constexpr ColourRef kKeyOn = Rgb(255, 0, 0);
constexpr ColourRef kHoldOn = Rgb(0, 240, 0);
constexpr ColourRef kHoldOff = Rgb(100, 100, 100);

bool ModifierDown() {
  return platform::ui::GetKeyState(platform::ui::VK_SHIFT) < 0 || platform::ui::GetKeyState(platform::ui::VK_CONTROL) < 0;
}

}  // namespace

Ctl_Keyboard2::Ctl_Keyboard2(Module_Info* type) : CUG(type), hasOwnerDrawn(this) { PlaceOnPanel({0, 0, 10, 10}); }

Ctl_Keyboard2::~Ctl_Keyboard2() { DetachAll(notify_code::kRemoved); }

// The base's fields come first, then the rectangle; this order is the stored layout. The hold
// state and the notes that are on are not written here.
void Ctl_Keyboard2::Serialize(platform::archive::Archive& ar) {
  CUG::Serialize(ar);
  FieldRect(ar, PanelRect());
}

void Ctl_Keyboard2::BuildVisual(ModuleFrame& frame) {
  CUG::BuildVisual(frame);
  CVisualOb::GrabKeys(CreateOwnerDrawnWindow(frame.AsVisual()));
  frame.AsVisual().SetFlag(visual_flags::kThickBorder, true);
}

// Forgets the notes without posting key-ups, as their engine object is going. A mark left in
// m_keys would show the key as pressed and keep PressNote from sending the next key-down.
void Ctl_Keyboard2::ClearEngineObject() {
  m_keys.fill(0);
  m_holders.fill(0);
  m_lastNote = -1;
  Repaint();
  CUG::ClearEngineObject();
}

// Takes any number, since Paint asks for keys beyond the last note when the window is wide; those
// count as off.
bool Ctl_Keyboard2::IsKeyOn(std::int64_t note) const {
  return note >= 0 && note < keyboard_layout::kNoteCount && m_keys[static_cast<std::size_t>(note)] != 0;
}

// Needs an engine object: the callers check for one first.
void Ctl_Keyboard2::Post(int code, int note) { GetEngineObject()->PostUiNotify(code, note); }

// The note indexes the arrays directly, so it must lie in 0 to kNoteCount - 1.
void Ctl_Keyboard2::PressNote(int note, Holder by) {
  if (GetEngineObject() == nullptr) return;
  const auto n = static_cast<std::size_t>(note);
  if (m_hold && m_keys[n] != 0) {
    Post(ug_midi_keyboard::kKeyUp, note);
    m_keys[n] = 0;
    m_holders[n] = 0;
    if (by == kMouse) m_lastNote = -1;
  } else {
    if (by == kMouse) m_lastNote = note;
    // Hold keeps what it plays without a holder; hold going off ends it.
    if (!m_hold) m_holders[n] |= by;
    // A second holder joins a note that is on without another key-down. If the mouse and a
    // computer key both hold note 60, the engine gets one key-down, and one key-up when the last
    // of them lets go.
    if (m_keys[n] == 0) {
      m_keys[n] = 1;
      Post(ug_midi_keyboard::kKeyDown, note);
    }
  }
  Repaint();
}

void Ctl_Keyboard2::ReleaseNote(int note, Holder by) {
  if (GetEngineObject() == nullptr) return;
  const auto n = static_cast<std::size_t>(note);
  // The holder is dropped even under hold, where the note itself stays on.
  m_holders[n] &= static_cast<std::uint8_t>(~by);
  if (m_hold || m_keys[n] == 0) return;
  if (by == kMouse) m_lastNote = -1;
  if (m_holders[n] != 0) return;
  Post(ug_midi_keyboard::kKeyUp, note);
  m_keys[n] = 0;
  Repaint();
}

// Leaves the repaint to the caller.
void Ctl_Keyboard2::ReleaseAll() {
  m_holders.fill(0);
  m_lastNote = -1;
  if (GetEngineObject() == nullptr) return;
  for (int note = 0; note < keyboard_layout::kNoteCount; ++note) {
    if (m_keys[static_cast<std::size_t>(note)] == 0) continue;
    Post(ug_midi_keyboard::kKeyUp, note);
    m_keys[static_cast<std::size_t>(note)] = 0;
  }
}

void Ctl_Keyboard2::OnLButtonDown(platform::ui::Window& window, unsigned, Point point) {
  m_onHoldCorner = point.x <= keyboard_layout::kHoldCorner && point.y <= keyboard_layout::kHoldCorner;
  if (m_onHoldCorner) {
    m_hold = !m_hold;
    // Hold going off ends every note, also those a mouse or key still holds. Going on, it leaves
    // them sounding, and their release no longer ends them.
    if (!m_hold) ReleaseAll();
  } else {
    PressNote(keyboard_layout::NoteAt(point, ClientSizeOf(window)), kMouse);
  }
  Repaint();
}

void Ctl_Keyboard2::OnLButtonUp(platform::ui::Window&, unsigned, Point) {
  m_onHoldCorner = false;
  if (!m_hold && m_lastNote >= 0) ReleaseNote(m_lastNote, kMouse);
}

void Ctl_Keyboard2::OnMouseMove(platform::ui::Window& window, unsigned, Point point) {
  // A press on the hold corner plays nothing until it is let go, wherever it moves.
  if (m_onHoldCorner) return;
  const int note = keyboard_layout::NoteAt(point, ClientSizeOf(window));
  if (note == m_lastNote || GetEngineObject() == nullptr) return;
  // The new note sounds before the one it glides from ends.
  const int previous = m_lastNote;
  PressNote(note, kMouse);
  if (!m_hold && previous >= 0) ReleaseNote(previous, kMouse);
  // Set again here because the calls above may have put -1 in it: gliding from 60 to 62, the
  // release of 60 clears it. Left at -1, the next move within the same key would count as a new
  // press, and under hold would switch the note off.
  m_lastNote = note;
}

void Ctl_Keyboard2::OnKeyDown(platform::ui::Window&, unsigned key, unsigned, unsigned flags) {
  // Repeats must be dropped: under hold, each one would toggle the note.
  if ((flags & platform::ui::kKeyWasDown) != 0 || ModifierDown()) return;
  if (const int note = keyboard_layout::NoteOfKey(key); note >= 0) PressNote(note, kComputerKey);
}

// Modifiers are not checked here, so a note still ends if Shift or Ctrl went down after it
// started.
void Ctl_Keyboard2::OnKeyUp(platform::ui::Window&, unsigned key, unsigned, unsigned) {
  if (const int note = keyboard_layout::NoteOfKey(key); note >= 0) ReleaseNote(note, kComputerKey);
}

void Ctl_Keyboard2::OnPaint(platform::ui::Window& window, platform::gfx::Dc& dc) {
  Paint(dc, ClientSizeOf(window), SkinOf(window));
}

void Ctl_Keyboard2::Paint(platform::gfx::Dc& dc, Point size, const SkinInfo* skin) const {
  if (size.x <= 0 || size.y <= 0) return;
  PanelArea area(dc, size);
  Rect clip;
  dc.GetClipBox(&clip);
  if (clip.IsEmpty()) return;
  // Only the keys that the clip reaches, so that a keyboard of any width costs what it shows.
  const std::int64_t kw = keyboard_layout::WhiteKeyWidth(size.x);
  const std::int64_t first = std::max<std::int64_t>(clip.left, 0) / kw;
  // The right edge is exclusive, hence the - 1: with keys 10 wide and a clip from 25 to 40, keys 2
  // to 3 are drawn.
  const std::int64_t last = (std::min<std::int64_t>(clip.right, size.x) - 1) / kw;
  const auto left = [kw](std::int64_t key) { return static_cast<std::int32_t>(key * kw); };

  dc.FillSolidRect(Rect{0, 0, size.x, size.y}, kWhite);
  area.UsePen(kBlack);
  for (std::int64_t key = first; key <= last; ++key) {
    dc.MoveTo(left(key), 0);
    dc.LineTo(left(key), size.y);
    if (IsKeyOn(keyboard_layout::WhiteKeyNote(key))) {
      dc.FillSolidRect(Rect{left(key), 0, left(key + 1), size.y}, kKeyOn);
    }
  }
  const std::int64_t blackWidth = keyboard_layout::BlackKeyWidth(size.x);
  // Starts one key early, as a black key can reach over the next white key. Drawn after the white
  // keys so that it lies on top of them.
  for (std::int64_t key = std::max<std::int64_t>(first - 1, 0); key <= last; ++key) {
    const std::int64_t note = keyboard_layout::BlackKeyNote(key);
    if (note < 0) continue;
    const auto x = static_cast<std::int32_t>(keyboard_layout::BlackKeyLeft(key, size.x));
    dc.FillSolidRect(Rect{x, 0, static_cast<std::int32_t>(x + blackWidth), size.y / 2}, IsKeyOn(note) ? kKeyOn : kBlack);
  }

  // Without a skin there is no text style, so the keys are painted without the hold letter.
  if (skin == nullptr) return;
  SkinTextStyle text(*skin, dc, "tty", -1);
  dc.SetTextColor(m_hold ? kHoldOn : kHoldOff);
  dc.SetBkMode(platform::gfx::kOpaque);
  dc.TextOut(0, 0, "T");
  text.Restore();
}

Ctl_Keyboard::Ctl_Keyboard(Module_Info* type) : Ctl_SelfDrawing(type) { SetDatatype(kInteger); }
