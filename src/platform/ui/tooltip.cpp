/*
 * Runs a tooltip as two objects that point at each other: ToolTip holds the tool, the timing and
 * the text, while TipPopup, handed over to the owner's screen, passes on the ticks and does the
 * drawing. RelayEvent notes the tool under the pointer and starts the wait, Tick ends the wait and
 * calls Show, and Show gives the popup an area that Hide empties again. Whichever object goes
 * first must clear the other's pointer.
 */
#include "platform/ui/tooltip.h"

#include <algorithm>
#include <utility>

#include "platform/gfx/colour.h"
#include "platform/ui/drawing.h"
#include "platform/ui/screen.h"

namespace platform::ui {

namespace {

std::string g_toolTipText;

constexpr int kMargin = 3;
constexpr int kBelowPointer = 20;
constexpr gfx::ColourRef kTipColour = gfx::Rgb(255, 255, 225);

}  // namespace

std::string& ToolTipText() { return g_toolTipText; }

// Lives on the owner's screen from Create: ticked at every pump, drawn only while a tip shows
// (an empty area draws nothing), it takes no input.
class TipPopup : public Popup {
 public:
  explicit TipPopup(ToolTip& tip) : m_tip(&tip) {}
  ~TipPopup() override {
    if (m_tip != nullptr) m_tip->m_popup = nullptr;
  }
  // Both links are cut before Close, which may end this object; the destructor then finds no tip
  // to write to.
  void Detach() {
    if (m_tip != nullptr) m_tip->m_popup = nullptr;
    m_tip = nullptr;
    Close();
  }
  void Tick(std::uint32_t now) override {
    if (m_tip != nullptr) m_tip->Tick(now);
  }
  void OnWindowGone(Window& window) override {
    if (m_tip != nullptr && m_tip->m_owner == &window) {
      // With the owner cleared, Create accepts a new one.
      m_tip->m_owner = nullptr;
      Detach();
    }
  }
  void Draw(gfx::Dc& dc) override {
    const Rect box{0, 0, static_cast<std::int32_t>(Area().Width()), static_cast<std::int32_t>(Area().Height())};
    dc.FillSolidRect(box, kTipColour);
    DrawOutline(dc, box, gfx::GetSysColor(gfx::kColourWindowText));
    if (m_tip == nullptr) return;
    dc.SelectObject(DefaultGuiFont());
    dc.SetBkMode(gfx::kTransparent);
    dc.SetTextColor(gfx::GetSysColor(gfx::kColourWindowText));
    int y = kMargin;
    for (const std::string& line : m_tip->m_lines) {
      dc.ExtTextOut(kMargin + 1, y, gfx::kTextOutClipped, &box, line);
      y += DefaultGuiFont()->Height();
    }
  }

 private:
  ToolTip* m_tip;
};

ToolTip::~ToolTip() {
  if (m_popup != nullptr) m_popup->Detach();
}

bool ToolTip::Create(Window& owner) {
  if (m_owner != nullptr || !IsWindow(&owner)) return false;
  m_owner = &owner;
  // Made again after its owner went, it starts over: the pointer may rest on the last tool.
  m_tool = -1;
  m_waiting = false;
  auto popup = std::make_unique<TipPopup>(*this);
  m_popup = popup.get();
  owner.GetScreen()->ShowPopup(std::move(popup));
  return true;
}

void ToolTip::Activate(bool active) {
  m_active = active;
  if (!active) Hide();
}

int ToolTip::SetMaxTipWidth(int width) { return std::exchange(m_maxWidth, width); }

bool ToolTip::Shown() const { return m_popup != nullptr && !m_popup->Area().IsEmpty(); }

void ToolTip::RelayEvent(Relay message, Point clientPoint) {
  if (!IsWindow(m_owner) || m_popup == nullptr) return;
  if (message != Relay::move) {
    // A press ends the tip; it comes back only over another tool.
    Hide();
    m_waiting = false;
    return;
  }
  ToolInfo info;
  const int tool = m_owner->OnToolHitTest(clientPoint, &info);
  // Moving within one tool leaves the wait running and the shown tip alone. After a press m_tool
  // still names the tool, so this return also keeps the tip from coming back there.
  if (tool == m_tool && info.rect == m_toolRect) return;
  Hide();
  m_tool = tool;
  m_toolRect = info.rect;
  m_waiting = tool != -1;
  m_since = m_owner->GetScreen()->Now();
}

bool ToolTip::PointerOverOwner() const { return m_owner->GetScreen()->WindowUnderPointer() == m_owner; }

void ToolTip::Tick(std::uint32_t now) {
  if (!IsWindow(m_owner) || !m_active) return;
  if (!PointerOverOwner()) {
    Hide();
    m_waiting = false;
    // Forgetting the tool makes a return to it count as new, with a fresh wait.
    m_tool = -1;
    return;
  }
  // The unsigned differences stay right when the tick count wraps past zero. A tip that timed out
  // has m_waiting false, so it stays away until RelayEvent starts another wait.
  if (Shown() && now - m_shownAt >= kToolTipShowTime) Hide();
  if (m_waiting && now - m_since >= kToolTipDelay) {
    m_waiting = false;
    m_shownAt = now;
    Show();
  }
}

void ToolTip::Show() {
  ToolTipNeedText request{this, m_tool, nullptr};
  bool answered = false;
  m_owner->GetScreen()->Deliver(m_owner, [&](Window& w) { answered = w.OnToolTipNeedText(request); });
  // m_popup is tested after the call because the owner's handler may have closed the owner, and
  // the popup with it.
  if (!answered || request.text == nullptr || *request.text == '\0' || m_popup == nullptr) return;
  m_text = request.text;
  gfx::Font& font = *DefaultGuiFont();
  m_lines = WrapText(font, m_text, m_maxWidth);
  int width = 0;
  for (const std::string& line : m_lines) width = std::max(width, font.TextExtent(line).cx);
  const int height = static_cast<int>(m_lines.size()) * font.Height();
  Screen& screen = m_popup->GetScreen();
  const Point cursor{screen.CursorPos().x - screen.Origin().x, screen.CursorPos().y - screen.Origin().y + kBelowPointer};
  // Text 100 wide in two lines of 13 gives an area of 108 by 32. The extra 2 across make room for
  // the 1 by which Draw indents the text past the margin.
  m_popup->SetArea({cursor.x, cursor.y, cursor.x + width + 2 * kMargin + 2, cursor.y + height + 2 * kMargin});
  m_popup->Redraw();
}

void ToolTip::Hide() {
  if (!Shown()) return;
  const Rect& area = m_popup->Area();
  // Shown reads an empty area as hidden; the popup itself stays on the screen for the next tip.
  m_popup->SetArea({area.left, area.top, area.left, area.top});
}

}  // namespace platform::ui
