/*
 * Shows message boxes as popups on a screen, and brings messages from the os layer to the same
 * boxes. MessageBox builds the popup and returns at once; the popup lays out its text in its
 * constructor and closes itself on OK, Return, Space or Escape. The os messages arrive in
 * ScreenPresenter's queue under its mutex and become boxes when ShowQueuedMessages is called for
 * the screen registered last. The presenter is installed with the first screen and taken out with
 * the last, which also gives back what is still queued.
 */
#include "platform/ui/message_box.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <vector>

#include "platform/gfx/colour.h"
#include "platform/os/messages.h"
#include "platform/ui/drawing.h"
#include "platform/ui/screen.h"

namespace platform::ui {

namespace {

constexpr int kIcon = 16;
constexpr int kMaxWidth = 320;

int CaptionHeight() { return DefaultGuiFont()->Height() + 6; }

// The box's size for its lines; the lines are wrapped to what the screen leaves.
gfx::Size Layout(const Screen& screen, const std::string& text, bool icon, std::vector<std::string>* lines) {
  gfx::Font& font = *DefaultGuiFont();
  const int width = std::min(kMaxWidth, screen.Buffer()->Width());
  // What is left between the pads, less the icon and its pad; held to 1 so that a tiny screen
  // still gives a width to wrap to.
  const int textWidth = std::max(1, width - 2 * kBoxPad - (icon ? kIcon + kBoxPad : 0));
  *lines = WrapText(font, text, textWidth);
  const int textHeight = std::max(icon ? kIcon : 0, static_cast<int>(lines->size()) * font.Height());
  return {width, CaptionHeight() + kBoxPad + textHeight + kBoxPad + kPushButtonHeight + kBoxPad};
}

void DrawIcon(gfx::Dc& dc, int x, int y, unsigned type) {
  // A blue square with a white "i", or a yellow one with a black "!".
  const bool information = type == MB_ICONINFORMATION;
  dc.FillSolidRect(x, y, kIcon, kIcon, information ? gfx::Rgb(0, 80, 200) : gfx::Rgb(240, 200, 0));
  const gfx::ColourRef mark = information ? gfx::Rgb(255, 255, 255) : gfx::Rgb(0, 0, 0);
  // The i has its dot on rows 2 and 3 and its stem on rows 7 to 15; the ! has its stem on rows 2
  // to 9 and its dot on rows 12 and 13.
  const int top = information ? 3 : 2;
  const int dot = information ? 2 : 12;
  dc.FillSolidRect(x + 7, y + top + (information ? 4 : 0), 2, information ? 9 : 8, mark);
  dc.FillSolidRect(x + 7, y + dot, 2, 2, mark);
}

}  // namespace

// Only the icon bits of type are kept, so MB_OK here means a box without an icon.
MessageBoxPopup::MessageBoxPopup(Screen& screen, std::string text, std::string caption, unsigned type)
    : m_text(std::move(text)), m_caption(std::move(caption)), m_type(type & 0xF0) {
  const gfx::Size size = Layout(screen, m_text, m_type != MB_OK, &m_lines);
  const int x = (screen.Buffer()->Width() - size.cx) / 2;
  const int y = (screen.Buffer()->Height() - size.cy) / 2;
  SetArea({x, y, x + size.cx, y + size.cy});
}

Rect MessageBoxPopup::OkButton() const {
  const Rect& a = Area();
  const int x = static_cast<int>(a.left + (a.Width() - kPushButtonWidth) / 2);
  // Held to the box's top when the area is too low for the button and its pad.
  const int y = std::max(a.top, a.bottom - kBoxPad - kPushButtonHeight);
  return {x, y, x + kPushButtonWidth, y + kPushButtonHeight};
}

void MessageBoxPopup::Draw(gfx::Dc& dc) {
  const Rect& a = Area();
  const Rect box{0, 0, static_cast<std::int32_t>(a.Width()), static_cast<std::int32_t>(a.Height())};
  gfx::Font& font = *DefaultGuiFont();
  dc.SelectObject(DefaultGuiFont());
  dc.SetBkMode(gfx::kTransparent);
  dc.FillSolidRect(box, gfx::GetSysColor(gfx::kColourButtonFace));
  DrawOutline(dc, box, gfx::GetSysColor(gfx::kColourButtonShadow));
  const Rect caption{1, 1, box.right - 1, CaptionHeight()};
  dc.FillSolidRect(caption, gfx::GetSysColor(gfx::kColourActiveCaption));
  dc.SetTextColor(gfx::GetSysColor(gfx::kColourCaptionText));
  dc.ExtTextOut(kBoxPad / 2, 3, gfx::kTextOutClipped, &caption, m_caption);

  int textLeft = kBoxPad;
  const int top = CaptionHeight() + kBoxPad;
  if (m_type != MB_OK) {
    DrawIcon(dc, kBoxPad, top, m_type);
    textLeft += kIcon + kBoxPad;
  }
  const Rect ok = OkButton().Offset(-a.left, -a.top);
  // Ends above the button, so that long text is cut rather than drawn over it.
  const Rect textArea{textLeft, top, box.right - kBoxPad, ok.top - kBoxPad / 2};
  dc.SetTextColor(gfx::GetSysColor(gfx::kColourWindowText));
  int y = top;
  for (const std::string& line : m_lines) {
    if (y >= textArea.bottom) break;
    dc.ExtTextOut(textLeft, y, gfx::kTextOutClipped, &textArea, line);
    y += font.Height();
  }
  DrawButtonFace(dc, ok, m_pressed);
  dc.SetTextColor(gfx::GetSysColor(gfx::kColourButtonText));
  // The x given below is the button's middle while this holds; it is set back to left afterwards
  // for later text.
  dc.SetTextAlign(gfx::kAlignCentre);
  dc.ExtTextOut(static_cast<std::int32_t>(ok.left + ok.Width() / 2),
                static_cast<std::int32_t>(ok.top + (ok.Height() - font.Height()) / 2), gfx::kTextOutClipped, &ok, "OK");
  dc.SetTextAlign(gfx::kAlignLeft);
}

bool MessageBoxPopup::OnMouseMove(Point /*point*/) { return true; }

bool MessageBoxPopup::OnButton(MouseButton button, bool down, Point point) {
  if (button != MouseButton::left) return true;
  const bool onOk = OkButton().Contains(point);
  if (down) {
    // OK needs both press and release on the button; sliding off and letting go cancels.
    m_pressed = onOk;
  } else if (m_pressed && onOk) {
    Close();
  } else {
    m_pressed = false;
  }
  Redraw();
  return true;
}

bool MessageBoxPopup::OnKey(unsigned vk, bool down) {
  if (down && (vk == VK_RETURN || vk == VK_SPACE || vk == VK_ESCAPE)) Close();
  return true;
}

// The IDOK comes back before anyone has answered the box, so callers must not take it for the
// user's reply. Without an owner window the current screen shows the box, and without a screen the
// text is written as a line.
int MessageBox(Window* owner, std::string_view text, std::string_view caption, unsigned type) {
  Screen* screen = IsWindow(owner) ? owner->GetScreen() : CurrentScreen();
  if (screen == nullptr) {
    os::WriteMessageLine(text);
    return IDOK;
  }
  screen->ShowPopup(std::make_unique<MessageBoxPopup>(*screen, std::string(text), std::string(caption), type));
  return IDOK;
}

std::vector<const MessageBoxPopup*> MessageBoxesOn(const Screen& screen) {
  std::vector<const MessageBoxPopup*> boxes;
  for (const auto& popup : screen.Popups()) {
    // Popups of other kinds and boxes already closed but still listed are passed over.
    if (const auto* box = dynamic_cast<const MessageBoxPopup*>(popup.get()); box != nullptr && !box->Closed()) {
      boxes.push_back(box);
    }
  }
  return boxes;
}

// ---- The presenter

namespace {

unsigned BoxType(os::MessageIcon icon) {
  switch (icon) {
    case os::MessageIcon::information:
      return MB_ICONINFORMATION;
    case os::MessageIcon::none:
      return MB_OK;
    default:
      return MB_ICONEXCLAMATION;
  }
}

class ScreenPresenter : public os::MessagePresenter {
 public:
  // False, with no screen registered, means that the message was not taken.
  bool Present(const os::Message& message) override {
    const std::lock_guard lock(mutex);
    if (screens.empty()) return false;
    queued.push_back(message);
    return true;
  }

  std::mutex mutex;
  std::vector<Screen*> screens;  // the last one shows
  std::deque<os::Message> queued;
};

// Kept for the life of the process; the sink holds it only while a screen is registered.
const std::shared_ptr<ScreenPresenter>& SharedPresenter() {
  static const auto presenter = std::make_shared<ScreenPresenter>();
  return presenter;
}

ScreenPresenter& Presenter() { return *SharedPresenter(); }

}  // namespace

void RegisterMessageScreen(Screen& screen) {
  ScreenPresenter& presenter = Presenter();
  bool first = false;
  {
    const std::lock_guard lock(presenter.mutex);
    first = presenter.screens.empty();
    presenter.screens.push_back(&screen);
  }
  // Called outside the lock, so that a message presented from within the call cannot deadlock on
  // the mutex.
  if (first) os::SetMessagePresenter(SharedPresenter());
}

void UnregisterMessageScreen(Screen& screen) {
  ScreenPresenter& presenter = Presenter();
  std::deque<os::Message> left;
  {
    const std::lock_guard lock(presenter.mutex);
    // While another screen is left it keeps the queue; an unknown screen changes nothing.
    if (std::erase(presenter.screens, &screen) == 0 || !presenter.screens.empty()) return;
    left.swap(presenter.queued);
  }
  os::SetMessagePresenter(nullptr);
  for (os::Message& message : left) os::ReturnMessage(std::move(message));
}

void ShowQueuedMessages(Screen& screen) {
  ScreenPresenter& presenter = Presenter();
  std::deque<os::Message> shown;
  {
    const std::lock_guard lock(presenter.mutex);
    if (presenter.screens.empty() || presenter.screens.back() != &screen) return;
    shown.swap(presenter.queued);
  }
  // Boxes are made after the lock is released, so a message raised meanwhile can still be queued.
  for (const os::Message& message : shown) MessageBox(&screen.Root(), message.text, "Orvanta", BoxType(message.icon));
}

}  // namespace platform::ui
