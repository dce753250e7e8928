/*
 * Builds modal dialogs as children of the screen's root and turns keys, the close box and button
 * clicks into commands. Create makes the hidden frame, Show opens it modally once, and EndDialog
 * hands the screen a closure that passes the code to the stored callback. Keyboard and close box
 * both go through SendCommand, so a derived OnCommand can decide what ends the dialog.
 * QuestionDialog does so for its two answers.
 */
#include "platform/ui/dialog.h"

#include <algorithm>

#include "platform/gfx/colour.h"
#include "platform/ui/drawing.h"
#include "platform/ui/screen.h"

namespace platform::ui {

bool Dialog::Create(Screen& screen, std::string_view caption, gfx::Size client, bool captionBar) {
  const std::uint32_t style = captionBar ? WS_CAPTION : WS_BORDER;
  // Made with an empty rect, as the outer size is known only after CalcWindowRect has added the
  // frame to the client size.
  if (!Window::Create({gfx::GetSysColorBrush(gfx::kColourButtonFace)}, style, {}, screen.Root(), 0)) return false;
  SetWindowText(caption);
  Rect outer{0, 0, std::max(0, client.cx), std::max(0, client.cy)};
  CalcWindowRect(&outer);
  const auto width = static_cast<std::int32_t>(outer.Width());
  const auto height = static_cast<std::int32_t>(outer.Height());
  // An outer width of 322 on a buffer 800 wide gives x = 239. A dialog wider than the buffer gives
  // a negative x, which KeepInside deals with.
  const std::int32_t x = (screen.Buffer()->Width() - width) / 2;
  const std::int32_t y = (screen.Buffer()->Height() - height) / 2;
  MoveWindow(screen.KeepInside({x, y, x + width, y + height}), false);
  return true;
}

void Dialog::Show(std::function<void(int)> onEnd) {
  // m_shown is never cleared, so a dialog object is shown once; a second call leaves the first
  // callback in place.
  if (!IsWindow(this) || m_shown) return;
  m_shown = true;
  m_onEnd = std::move(onEnd);
  ShowWindow(true);
  GetScreen()->OpenModal(*this);
  const auto& controls = Children();
  const auto first = std::find_if(controls.begin(), controls.end(), [&](const Window* c) { return IsTabStop(*c); });
  if (first != controls.end()) {
    (*first)->SetFocus();
  } else {
    SetFocus();
  }
}

void Dialog::EndDialog(int code) {
  // m_ending lets the first code win: a cancel that follows an EndDialog(IDOK) returns here and
  // queues no second end.
  if (!IsWindow(this) || !m_shown || m_ending) return;
  m_ending = true;
  GetScreen()->EndModal(*this, [this, code] {
    // Taken out first: the callback may delete the dialog.
    const std::function<void(int)> end = std::move(m_onEnd);
    if (end) end(code);
  });
}

bool Dialog::IsTabStop(const Window& control) const {
  return (control.GetStyle() & WS_TABSTOP) != 0 && control.IsWindowVisible() && control.IsWindowEnabled();
}

void Dialog::NextTabStop(bool backwards) {
  if (!IsWindow(this)) return;
  std::vector<Window*> stops;
  for (Window* control : Children()) {
    if (IsTabStop(*control)) stops.push_back(control);
  }
  if (stops.empty()) return;
  const auto count = static_cast<long>(stops.size());
  // The control holding the focus, or the one whose child holds it.
  long at = -1;
  // Climbs from the focused window through its parents, so a focus inside a compound control
  // counts as that control's place.
  for (const Window* w = GetScreen()->Focus(); w != nullptr && at < 0; w = w->GetParent()) {
    const auto found = std::find(stops.begin(), stops.end(), w);
    if (found != stops.end()) at = found - stops.begin();
  }
  // Wraps at both ends. The added count is needed because % keeps the sign: from 0 backwards among
  // 3, -1 % 3 is -1, and (-1 + 3) % 3 gives 2. With no stop found, it starts at the first or the
  // last.
  const long next = at < 0 ? (backwards ? count - 1 : 0) : ((at + (backwards ? -1 : 1)) % count + count) % count;
  stops[static_cast<std::size_t>(next)]->SetFocus();
}

int Dialog::DefaultButtonId() const {
  for (const Window* control : Children()) {
    // The cast comes first because the low four style bits name a button type only on a button.
    // The first match in child order wins.
    if (dynamic_cast<const Button*>(control) != nullptr && (control->GetStyle() & 0xF) == BS_DEFPUSHBUTTON) {
      return control->GetDlgCtrlID();
    }
  }
  return IDOK;
}

void Dialog::OnCommand(int id, int /*code*/, Window* /*from*/) {
  if (id == IDOK || id == IDCANCEL) EndDialog(id);
}

bool Dialog::PreTranslateKey(unsigned vk, bool down) {
  if (vk != VK_TAB && vk != VK_RETURN && vk != VK_ESCAPE) return false;
  // The release of a key the dialog took is the dialog's too.
  if (!down) return true;
  if (vk == VK_TAB) {
    NextTabStop(GetScreen()->KeyIsDown(VK_SHIFT));
    return true;
  }
  Window* focus = GetScreen()->Focus();
  auto* button = dynamic_cast<Button*>(focus);
  // An owner-drawn button, or one nested in another control, does not count; Return then goes to
  // the default button.
  const bool pushButton = button != nullptr && button->GetParent() == this && !button->OwnerDrawn();
  const int id = vk == VK_ESCAPE ? IDCANCEL : pushButton ? button->GetDlgCtrlID() : DefaultButtonId();
  // The sender is passed only when Return presses the focused button; for Escape and the default
  // button it is null.
  SendCommand(id, BN_CLICKED, vk == VK_RETURN && pushButton ? button : nullptr);
  return true;
}

Rect Dialog::CloseBoxRect() const {
  const int bar = CaptionHeight();
  if (bar == 0) return {};
  Rect window;
  GetWindowRect(&window);
  // With a bar of 19 the side is 15; in a window 322 wide the box then runs from 304 to 319 across
  // and from 3 to 18 down.
  const int side = std::max(0, bar - 4);
  const auto right = static_cast<std::int32_t>(window.Width()) - 3;
  return {right - side, 3, right, 3 + side};
}

void Dialog::OnNcLButtonDown(unsigned /*flags*/, Point windowPoint) {
  if (!CloseBoxRect().Contains(windowPoint)) return;
  m_closePressed = true;
  // With the capture the release arrives here even when the pointer has left the box, so
  // OnLButtonUp can tell a click from a drag away.
  SetCapture();
}

void Dialog::OnLButtonUp(unsigned /*flags*/, Point point) {
  if (!m_closePressed) return;
  m_closePressed = false;
  ReleaseCapture();
  // From client to window coordinates.
  const Point inWindow{point.x + 1, point.y + 1 + CaptionHeight()};
  if (CloseBoxRect().Contains(inWindow)) SendCommand(IDCANCEL, BN_CLICKED, nullptr);
}

// Losing the capture cancels the press, so a later release does not close the dialog.
void Dialog::OnCaptureChanged(Window* /*next*/) { m_closePressed = false; }

void Dialog::DrawFrame(gfx::Dc& dc, const Rect& windowRect) {
  Window::DrawFrame(dc, windowRect);
  const int bar = CaptionHeight();
  if (bar == 0) return;
  const Rect caption{windowRect.left + 1, windowRect.top + 1, windowRect.right - 1, windowRect.top + 1 + bar};
  dc.FillSolidRect(caption, gfx::GetSysColor(gfx::kColourActiveCaption));
  // CloseBoxRect counts from the window's corner, while the drawing here uses the coordinates of
  // windowRect.
  const Rect box = CloseBoxRect().Offset(windowRect.left, windowRect.top);
  dc.SelectObject(GetFont());
  dc.SetBkMode(gfx::kTransparent);
  dc.SetTextColor(gfx::GetSysColor(gfx::kColourCaptionText));
  const Rect text{caption.left + 4, caption.top, box.left - 2, caption.bottom};
  dc.ExtTextOut(text.left, caption.top + 3, gfx::kTextOutClipped, &text, GetWindowText());
  DrawButtonFace(dc, box, false);
  // A cross of two diagonals.
  const int inset = 3;
  // A box of 15 gives a length of 9: one line runs right and the other left, row by row, and they
  // cross at i = 4.
  const int length = static_cast<int>(std::min(box.Width(), box.Height())) - 2 * inset;
  const gfx::ColourRef ink = gfx::GetSysColor(gfx::kColourButtonText);
  for (int i = 0; i < length; ++i) {
    dc.FillSolidRect(box.left + inset + i, box.top + inset + i, 1, 1, ink);
    dc.FillSolidRect(box.left + inset + length - 1 - i, box.top + inset + i, 1, 1, ink);
  }
}

// ---- The question

namespace {

constexpr int kQuestionWidth = 320;

}  // namespace

bool QuestionDialog::Create(Screen& screen, std::string_view caption, std::string_view question) {
  gfx::Font& font = *DefaultGuiFont();
  const int textWidth = kQuestionWidth - 2 * kBoxPad;
  // The height follows the number of wrapped lines, so a longer question makes a taller dialog and
  // moves the buttons down.
  const int textHeight = static_cast<int>(WrapText(font, question, textWidth).size()) * font.Height();
  const int height = kBoxPad + textHeight + kBoxPad + kPushButtonHeight + kBoxPad;
  if (!Dialog::Create(screen, caption, {kQuestionWidth, height})) return false;
  m_text.Create(question, WS_VISIBLE | SS_LEFT, {kBoxPad, kBoxPad, kBoxPad + textWidth, kBoxPad + textHeight}, *this);
  const int top = height - kBoxPad - kPushButtonHeight;
  const int left = (kQuestionWidth - 2 * kPushButtonWidth - kBoxPad) / 2;
  // The first control made with WS_TABSTOP, so Show puts the focus on it.
  m_yes.Create("Yes", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
               {left, top, left + kPushButtonWidth, top + kPushButtonHeight}, *this, IDYES);
  const int right = left + kPushButtonWidth + kBoxPad;
  m_no.Create("No", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
              {right, top, right + kPushButtonWidth, top + kPushButtonHeight}, *this, IDNO);
  return true;
}

void QuestionDialog::OnCommand(int id, int code, Window* from) {
  // The base class ends only on IDOK and IDCANCEL, so the two answers must be handled here.
  if (id == IDYES || id == IDNO) {
    EndDialog(id);
  } else {
    Dialog::OnCommand(id, code, from);
  }
}

}  // namespace platform::ui
