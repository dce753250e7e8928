#pragma once
// Modal dialogs without a nested loop: Show returns at once and the dialog's end reaches its
// caller through a callback at a later pump, so nothing blocks the host's window thread.
//
// A dialog is a child of the screen's root, above every other window, centred on the buffer
// (kept inside, cut when larger): a client of the size it is given in a 1-pixel frame of the
// button-shadow colour and, with a caption, a bar of the font's height + 6 holding the caption
// and a close box. Its controls are its children, in the order they were made. Tab and Shift+Tab
// move the focus between the tab stops (WS_TABSTOP, visible, enabled); Return clicks the focused
// push button, or else the default one (BS_DEFPUSHBUTTON; IDOK when there is none); Escape and
// the close box send IDCANCEL. A button's click comes to OnCommand, which ends the dialog with
// IDOK and IDCANCEL.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/button.h"
#include "platform/ui/static_text.h"
#include "platform/ui/window.h"

namespace platform::ui {

class Dialog : public Window {
 public:
  // Made hidden; the derived class then makes its controls. With the bar the caption and a close
  // box show in it; without it the dialog is a popup in a border.
  bool Create(Screen& screen, std::string_view caption, gfx::Size client, bool captionBar);
  // No caption: no bar, no close box.
  bool Create(Screen& screen, std::string_view caption, gfx::Size client) {
    return Create(screen, caption, client, !caption.empty());
  }
  // Modal from now on, the focus on the first tab stop (the dialog itself when it has none).
  // onEnd(code) runs at the pump after EndDialog, once the window is gone; the dialog object may
  // be deleted in it. Before it runs the owner may delete the dialog, which then never calls.
  void Show(std::function<void(int code)> onEnd);
  // Only the first call counts.
  void EndDialog(int code);
  bool Ending() const { return m_ending; }

  // The close box, in window coordinates; empty without a caption.
  Rect CloseBoxRect() const;
  // The focus to the next tab stop after the focused control (before it when backwards).
  void NextTabStop(bool backwards);

  void OnCommand(int id, int code, Window* from) override;
  bool PreTranslateKey(unsigned vk, bool down) override;
  void OnNcLButtonDown(unsigned flags, Point windowPoint) override;
  void OnLButtonUp(unsigned flags, Point point) override;
  void OnCaptureChanged(Window* next) override;

 protected:
  void DrawFrame(gfx::Dc& dc, const Rect& windowRect) override;

 private:
  int DefaultButtonId() const;
  bool IsTabStop(const Window& control) const;

  std::function<void(int)> m_onEnd;
  bool m_shown = false;
  bool m_ending = false;
  bool m_closePressed = false;
};

// The two-button question: "Yes" (the default) and "No" below the text. The answer is IDYES,
// IDNO, or IDCANCEL for Escape and the close box.
class QuestionDialog : public Dialog {
 public:
  bool Create(Screen& screen, std::string_view caption, std::string_view question);
  void OnCommand(int id, int code, Window* from) override;

 private:
  StaticText m_text;
  Button m_yes;
  Button m_no;
};

}  // namespace platform::ui
