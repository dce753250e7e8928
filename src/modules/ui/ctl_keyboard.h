// "KeyBoard" (document half and panel): a piano keyboard drawn on the panel that plays notes
// with the mouse and the computer keys, each note-on and note-off posted straight to the
// engine object (notices 3 and 4). A note sounds from the first of the mouse and the keys that
// holds it down until the last of them lets go: one note-on and one note-off, whatever the
// order. The "T" corner toggles hold (a press there plays no note until its release): held
// notes sound until they are clicked again, and hold going off releases them. Key states live
// only here and start up again with each engine; without one, nothing plays. A press ends in a release however the mouse lets go (the window
// losing the capture or closing); a computer key's note ends with the key's release, which the
// window layer brings back to the panel wherever the keys have gone since, and sends when the
// editor loses the keyboard or closes or the panel's window goes. Ctl_Keyboard is an older
// keyboard that documents may still hold: it loads and does nothing.
#pragma once

#include <array>
#include <cstdint>

#include "document/cug.h"
#include "gui/owner_drawn.h"
#include "modules/ui/ctl_self_drawing.h"
#include "modules/ui/keyboard_layout.h"

class Ctl_Keyboard2 : public CUG, public hasOwnerDrawn {
 public:
  static const platform::archive::ClassRecord kClassRecord;  // "Ctl_Keyboard2", schema 1

  explicit Ctl_Keyboard2(Module_Info* type = nullptr);
  // The views lose their windows while the keyboard can still release a held note.
  ~Ctl_Keyboard2() override;

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  // The module, then the panel rectangle (left, top, right, bottom).
  void Serialize(platform::archive::Archive& ar) override;
  // The caption, then the owner-drawn window, which takes the keys of the panel; the frame
  // keeps at least the panel rectangle's size.
  void BuildVisual(ModuleFrame& frame) override;
  // Every key goes up without a notice, then the views repaint.
  void ClearEngineObject() override;

  // hasOwnerDrawn
  void OnLButtonDown(platform::ui::Window& window, unsigned flags, Point point) override;
  void OnLButtonUp(platform::ui::Window& window, unsigned flags, Point point) override;
  void OnMouseMove(platform::ui::Window& window, unsigned flags, Point point) override;
  // Auto-repeats and keys pressed with Shift or Ctrl play nothing; a key's release always ends
  // its note.
  void OnKeyDown(platform::ui::Window& window, unsigned key, unsigned repeat, unsigned flags) override;
  void OnKeyUp(platform::ui::Window& window, unsigned key, unsigned repeat, unsigned flags) override;
  void OnPaint(platform::ui::Window& window, platform::gfx::Dc& dc) override;
  Point GetPreferredSize() const override { return {120, 19}; }

  // White keys, their boundary lines and the keys on in red, black keys, then "T" in the skin's
  // "tty" font on white (green while holding; none without a skin).
  void Paint(platform::gfx::Dc& dc, Point size, const SkinInfo* skin) const;

  bool IsHolding() const { return m_hold; }
  // False for a note outside 0 to 127.
  bool IsKeyOn(std::int64_t note) const;
  // The note the mouse plays, -1 for none.
  int GetLastNote() const { return m_lastNote; }

 private:
  // What holds a note down while hold is off.
  enum Holder : std::uint8_t { kMouse = 1, kComputerKey = 2 };
  // Hold on: the note toggles. Off: it sounds unless it does already, and by holds it.
  void PressNote(int note, Holder by);
  // by lets go; the note ends when nothing holds it any more, never while holding.
  void ReleaseNote(int note, Holder by);
  // Hold going off: every note ends.
  void ReleaseAll();
  void Post(int code, int note);
  void Repaint() { Notify(notify_code::kProgramDisplay); }

  bool m_hold = false;
  bool m_onHoldCorner = false;  // the mouse pressed on the hold corner and not let go yet
  int m_lastNote = -1;
  std::array<std::uint8_t, keyboard_layout::kNoteCount> m_keys{};
  std::array<std::uint8_t, keyboard_layout::kNoteCount> m_holders{};  // Holder bits
};

class Ctl_Keyboard : public Ctl_SelfDrawing {
 public:
  static const platform::archive::ClassRecord kClassRecord;  // "Ctl_Keyboard", schema 1

  explicit Ctl_Keyboard(Module_Info* type = nullptr);

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
};
