#pragma once
// The edit control. Single-line: a caret and a selection, typing, Back, Delete, arrows, Home and
// End (Shift extends the selection), scrolled sideways to keep the caret in view, EN_CHANGE,
// EN_SETFOCUS and EN_KILLFOCUS to the parent. Multi-line (ES_MULTILINE): read-only text,
// word-wrapped, centred with ES_CENTER.

#include <string>

#include "platform/ui/window.h"

namespace platform::ui {

class UpDown;

class Edit : public Window {
 public:
  ~Edit() override;
  // The class is the window colour's; style takes ES_ flags.
  bool Create(std::uint32_t style, const Rect& rect, Window& parent, int id);

  void SetReadOnly(bool readOnly = true);
  bool IsReadOnly() const { return (GetStyle() & ES_READONLY) != 0 || m_readOnly; }
  void SetMargins(int left, int right);
  // end -1: to the end of the text; SetSel(0, -1) selects all. The caret goes to end.
  void SetSel(int start, int end);
  void GetSel(int* start, int* end) const;
  int Caret() const { return m_caret; }
  // Pixels of text scrolled off to the left.
  int ScrollOffset() const { return m_offset; }

  void OnPaint(PaintDc& dc) override;
  void OnChar(unsigned ch, unsigned repeat, unsigned flags) override;
  void OnKeyDown(unsigned vk, unsigned repeat, unsigned flags) override;
  void OnLButtonDown(unsigned flags, Point point) override;
  void OnSetFocus(Window* old) override;
  void OnKillFocus(Window* next) override;

 protected:
  // The text was set: caret to the start, EN_CHANGE.
  void OnSetText() override;

 private:
  friend class UpDown;
  bool MultiLine() const { return (GetStyle() & ES_MULTILINE) != 0; }
  int TextX(int index) const;
  int IndexAt(int x) const;
  void MoveCaret(int index, bool extend);
  // Replaces the selection; notifies when the text changed.
  void Replace(std::string_view text);
  void KeepCaretInView();
  void DrawSingleLine(gfx::Dc& dc, const Rect& client);
  void DrawMultiLine(gfx::Dc& dc, const Rect& client);

  bool m_readOnly = false;
  int m_leftMargin = 1;
  int m_rightMargin = 1;
  int m_anchor = 0;
  int m_caret = 0;
  int m_offset = 0;
  bool m_replacing = false;
  UpDown* m_upDown = nullptr;  // the up-down whose buddy this is
};

}  // namespace platform::ui
