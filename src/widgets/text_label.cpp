/*
 * Draws one line of text in a skin font, and builds on that a button that drives a parameter and a
 * menu mapper. The label's setters store a value and invalidate, and Draw reads the stored state.
 * On the button, mouse and Space both go through Press, which writes to the parameter and the
 * mapper; the text colour is not set there but follows the parameter in OnValueChanged.
 */
#include "widgets/text_label.h"

#include <utility>

#include "platform/gfx/dc.h"
#include "platform/ui/messages.h"
#include "skins/skin_info.h"
#include "skins/skin_manager.h"
#include "skins/skin_text_style.h"
#include "widgets/control_mapper.h"

// A visual without a skin gets the built-in one, so callers need no null test.
SkinInfo& SkinOrBuiltIn(CVisualOb& visual) {
  SkinInfo* skin = visual.GetSkin();
  return skin != nullptr ? *skin : SkinManager::BuiltInSkin();
}

// ---- CMyTextLabel

CMyTextLabel::CMyTextLabel(std::string text, const Rect& rect, bool transparent)
    : m_labelFlags(transparent ? label_flags::kTransparent : 0), m_text(std::move(text)) {
  SetFlag(visual_flags::kFillCellWidth, true);
  SetRect(rect);
}

void CMyTextLabel::Open() {
  // kCategoryColour stands for "take the font's colour" and is replaced once, when the label
  // opens. A colour set earlier through SetTextColour stays, and so does the one found here when
  // the label opens again.
  if (m_textColour == kCategoryColour) {
    m_textColour = static_cast<platform::gfx::ColourRef>(SkinOrBuiltIn(*this).FindFont(m_fontCategory).GetColour());
  }
  CPaintObject::Open();
}

void CMyTextLabel::Draw(platform::gfx::Dc& dc) {
  SkinTextStyle style(SkinOrBuiltIn(*this), dc, m_fontCategory, -1);
  const platform::gfx::ColourRef previousBack = dc.SetBkColor(m_backColour);
  dc.SetTextColor(m_textColour);
  const Rect client = GetClientArea();
  // x is the point the alignment refers to, not the text's left edge: in a client area 80 wide it
  // is 40 for centred and 80 for right-aligned text. Centred wins if both flags are set.
  int x = 0;
  if ((m_labelFlags & label_flags::kCentred) != 0) {
    dc.SetTextAlign(platform::gfx::kAlignCentre);
    x = static_cast<int>(client.Width() / 2);
  } else if ((m_labelFlags & label_flags::kRightAligned) != 0) {
    dc.SetTextAlign(platform::gfx::kAlignRight);
    x = static_cast<int>(client.Width());
  }
  const bool opaque = (m_labelFlags & label_flags::kTransparent) == 0;
  // The client area clips the text, and for an opaque label it is also the area filled with the
  // back colour, beyond the text itself.
  dc.ExtTextOut(x, 0, platform::gfx::kTextOutClipped | (opaque ? platform::gfx::kTextOutOpaque : 0u), &client, m_text);
  dc.SetBkColor(previousBack);
  style.Restore();
}

Point CMyTextLabel::GetPreferredSize() {
  // An empty text is measured as a space, so the label keeps the height of a line instead of
  // collapsing.
  const platform::gfx::Size extent = SkinOrBuiltIn(*this).GetFont(m_fontCategory)->TextExtent(m_text.empty() ? " " : m_text);
  return {extent.cx, extent.cy};
}

void CMyTextLabel::OnNotify(Notifier* from, int code, void* extra) {
  if (code == notify_code::kNameChanged) {
    // With this code extra must point to a std::string, as the cast is unchecked; null leaves the
    // text as it was.
    if (extra != nullptr) SetText(*static_cast<const std::string*>(extra));
    return;
  }
  CPaintObject::OnNotify(from, code, extra);
}

void CMyTextLabel::OnValueChanged() {
  if (generic_parameter* parameter = GetParameter()) SetText(parameter->GetDisplayText());
}

void CMyTextLabel::SetText(std::string text) {
  // An unchanged text costs no repaint, which matters as value changes may bring the same display
  // text again.
  if (text == m_text) return;
  m_text = std::move(text);
  InvalidateSelf();
}

void CMyTextLabel::SetTextColour(platform::gfx::ColourRef colour) {
  m_textColour = colour;
  InvalidateSelf();
}

void CMyTextLabel::SetBackColour(platform::gfx::ColourRef colour) {
  m_backColour = colour;
  InvalidateSelf();
}

void CMyTextLabel::SetLabelFlag(int flag, bool on) {
  m_labelFlags = on ? m_labelFlags | flag : m_labelFlags & ~flag;
  InvalidateSelf();
}

// ---- CMyTextButton

CMyTextButton::CMyTextButton(std::string text, const Rect& rect, platform::gfx::ColourRef onColour,
                             platform::gfx::ColourRef offColour, control_mapper_bmc_menu* mapper)
    : CMyTextLabel(std::move(text), rect, false),
      HeldPress(static_cast<CVisualOb&>(*this)),
      m_offColour(offColour),
      m_onColour(onColour),
      m_mapper(mapper) {
  if (m_mapper != nullptr) m_mapper->SetTextButton(this);
}

CMyTextButton::~CMyTextButton() {
  // A button destroyed in mid-press still ends it here, while its members exist. After Close has
  // done so, EndKeyPress finds its flag cleared and does nothing.
  EndPress();
  EndKeyPress();
}

void CMyTextButton::Close() {
  EndPress();
  EndKeyPress();
  CMyTextLabel::Close();
}

void CMyTextButton::Press() {
  if (generic_parameter* parameter = GetParameter()) {
    // With the latch, each press flips the parameter: 0 becomes 1, and 1 becomes 0. Without it a
    // press always writes 1. The mapper gets 1 on every press, also when the latch turns the
    // parameter off.
    const bool flipsOff = m_latch && parameter->GetValueNormalised() != 0.0f;
    parameter->SetValueNormalised(flipsOff ? 0.0f : 1.0f);
  }
  if (m_mapper != nullptr) m_mapper->SetValue(1.0f);
}

void CMyTextButton::Release() {
  // A latched button keeps its value until the next press, so letting go sends nothing, to the
  // mapper either. Press, release, press leaves the parameter at 1, 1 and 0 when it started at 0.
  if (m_latch) return;
  if (generic_parameter* parameter = GetParameter()) parameter->SetValueNormalised(0.0f);
  if (m_mapper != nullptr) m_mapper->SetValue(0.0f);
}

void CMyTextButton::OnLButtonDown(unsigned flags, int x, int y) {
  // Read-only stops only the press; the label's own handling of the click still follows.
  if (!HasFlag(visual_flags::kReadOnly)) {
    BeginPress();
    Press();
  }
  CMyTextLabel::OnLButtonDown(flags, x, y);
}

void CMyTextButton::OnLButtonUp(unsigned flags, int x, int y) {
  EndPress();
  CMyTextLabel::OnLButtonUp(flags, x, y);
}

void CMyTextButton::OnKeyDown(unsigned key, unsigned repeat, unsigned flags) {
  // A held Space repeats its key-down: one press only.
  if (key == platform::ui::VK_SPACE && (flags & platform::ui::kKeyWasDown) == 0 && !m_keyPressed) {
    m_keyPressed = true;
    Press();
  }
  CMyTextLabel::OnKeyDown(key, repeat, flags);
}

void CMyTextButton::OnKeyUp(unsigned key, unsigned repeat, unsigned flags) {
  if (key == platform::ui::VK_SPACE) EndKeyPress();
  CMyTextLabel::OnKeyUp(key, repeat, flags);
}

void CMyTextButton::EndKeyPress() {
  if (!m_keyPressed) return;
  // The flag is cleared before Release, so if that leads back here, for example through Close, the
  // key press is not ended twice.
  m_keyPressed = false;
  Release();
}

void CMyTextButton::OnMenuCommand(int id, int, int) {
  if (m_mapper != nullptr) m_mapper->OnMenuCommand(GetViewType(), id);
}

// Replaces the label's version, which would show the value as text: the caption stays and only the
// colour changes. Exactly 0.5 still counts as off.
void CMyTextButton::OnValueChanged() {
  if (generic_parameter* parameter = GetParameter()) {
    SetTextColour(parameter->GetValueNormalised() > 0.5f ? m_onColour : m_offColour);
  }
}
