/*
 * Shows a value as a knob, slider or bar graph and lets mouse and keys change it. m_position holds
 * the value in percent, while the mapper's value is that times 0.01. Input goes through
 * SetPosition to the mapper; a value arriving through SetValueNormalised is not written back to
 * it. ComputeDrawOffset turns the position into the offset that Draw works from, and needs the
 * image, so Open loads that first.
 */
#include "widgets/bitmap_control.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/ui/messages.h"
#include "skins/anim_bitmap.h"
#include "skins/skin_info.h"
#include "widgets/bitmap_motion.h"

using namespace bitmap_motion;

CMyBmpCtrl::CMyBmpCtrl(std::string imageName, control_mapper_bmc* mapper)
    : m_imageName(std::move(imageName)), m_mapper(mapper) {
  m_mapper->SetControl(this);
}

CMyBmpCtrl::~CMyBmpCtrl() { EndPress(); }

std::string CMyBmpCtrl::GetToolTipText() { return m_mapper->GetCaption(); }

void CMyBmpCtrl::OnMenuCommand(int id, int, int) { m_mapper->OnMenuCommand(GetViewType(), id); }

void CMyBmpCtrl::LoadBitmap() {
  if (m_image != nullptr) return;
  if (SkinInfo* skin = GetSkin()) m_image = skin->GetImage(m_imageName, 0);
}

void CMyBmpCtrl::Open() {
  LoadBitmap();
  // Stored directly, not through SetPosition, so that opening does not write the value back to the
  // mapper.
  m_position = static_cast<float>(Finite(static_cast<double>(m_mapper->GetValue()) * 100.0));
  CPaintObject::Open();
  m_drawOffset = ComputeDrawOffset();
}

void CMyBmpCtrl::SetValueNormalised(float value) {
  m_position = static_cast<float>(Finite(static_cast<double>(value) * 100.0));
  if (IsOpen()) UpdateOffset();
}

void CMyBmpCtrl::SetPosition(float percent) {
  if (percent == m_position) return;
  // Set before the mapper is told, so that a value the mapper sends back during SetValue is the
  // one that stays.
  m_position = percent;
  if (IsOpen()) m_mapper->SetValue(percent * 0.01f);
}

int CMyBmpCtrl::ComputeDrawOffset() const {
  if (m_image == nullptr) return 0;
  const CAnimBitmap& image = *m_image;
  const double position = Finite(m_position);
  // c is the position rounded to a whole percent, 49.6 giving 50; f is the unrounded fraction.
  const std::int64_t c = static_cast<std::int64_t>(std::clamp(position + 0.5, 0.0, 100.0));
  const double f = std::clamp(position * 0.01, 0.0, 1.0);
  const std::int64_t last = image.GetLastFrameIndex();
  const std::int64_t frameHeight = image.GetFrameSize().y;
  const Point range = image.GetHandleRange();
  switch (image.GetKind()) {
    case anim_bitmap_kind::kSlider: {
      // With a range of 10 to 110 and c at 25 the span is 25: a horizontal handle lies at 35, a
      // vertical one, counted from the high end, at 85.
      const double span = (static_cast<double>(range.y) - range.x) * static_cast<double>(c) * 0.01;
      return HeldToInt(Mode() == kVertical ? range.y - span : range.x + span);
    }
    case anim_bitmap_kind::kKnob: {
      // Adding 50 before dividing rounds to the nearest frame: with last 30 and c 50, 1550 / 100
      // is frame 15.
      if (m_wrapScale == 0.0f) return HeldToInt(static_cast<double>((last * c + 50) / 100 * frameHeight));
      double v = Finite(static_cast<double>(m_mapper->GetValue()) * m_wrapScale + m_wrapOffset);
      if (v < 0.0) v += 1.0;
      if (v > 1.0) v -= 1.0;
      v = std::clamp(v, 0.0, 1.0);
      // A full turn is last + 1 steps, so that its end meets frame 0: with last 3, v at 0.9 gives
      // 4, which is past the last frame and becomes 0.
      std::int64_t frame = static_cast<std::int64_t>(static_cast<double>(last + 1) * v + 0.5);
      if (frame > last) frame = 0;
      return HeldToInt(static_cast<double>(frame * frameHeight));
    }
    case anim_bitmap_kind::kBarGraph: {
      // Here range.x is a start and range.y a step: 10 segments at 50 percent give n 5, and a
      // range of 4 and 6 then gives the offset 33.
      const auto n = static_cast<std::int64_t>((static_cast<double>(image.GetSegmentCount()) + 1.0) * f);
      return HeldToInt(static_cast<double>(range.x) - 1.0 + static_cast<double>(n) * range.y);
    }
    default: return 0;
  }
}

void CMyBmpCtrl::Draw(platform::gfx::Dc& dc) {
  if (!IsOpen() || m_image == nullptr) return;
  const CAnimBitmap& image = *m_image;
  const Point origin = image.GetPaddingOrigin();
  if (image.GetKind() != anim_bitmap_kind::kSlider) {
    DrawKnobOrBar(image, &CSkinBitmap::Draw, dc, origin, m_drawOffset);
    return;
  }
  const std::int64_t d = m_drawOffset;
  Blit(image, &CSkinBitmap::Draw, dc, origin.x, origin.y, image.GetFrameSize().x, image.GetFrameSize().y, 0, 0);
  const Rect& handle = image.GetHandleRect();
  const std::int64_t hw = std::int64_t{handle.right} - handle.left;
  const std::int64_t hh = std::int64_t{handle.bottom} - handle.top;
  if (Mode() == kVertical) {
    // Above the image's top the handle is cut.
    const std::int64_t skipped = d < 0 ? -d : 0;
    // With d at -3 and a handle 20 high, 17 rows are drawn from the origin, taken from 3 rows
    // further down.
    Blit(image, &CSkinBitmap::Draw, dc, std::int64_t{origin.x} + handle.left, origin.y + d + skipped, hw, hh - skipped,
         handle.left, std::int64_t{handle.top} + skipped);
  } else {
    Blit(image, &CSkinBitmap::Draw, dc, origin.x + d, std::int64_t{origin.y} + handle.top, hw, hh, handle.left, handle.top);
  }
}

// ---- Mouse and keys

void CMyBmpCtrl::ClickPress() {
  const float target = m_latch && m_position != 0.0f ? 0.0f : 100.0f;
  SetPosition(target);
}

void CMyBmpCtrl::StepPress() {
  const std::int64_t last = m_image->GetLastFrameIndex();
  // Also keeps the division by last below from dividing by zero.
  if (last <= 0) return;
  const auto pressed = static_cast<std::int64_t>(std::clamp(Finite(m_position), 0.0, 100.0));
  const int pressOffset = m_drawOffset;
  // A mapper that rounds may need more than one frame to move the picture; an image whose offset
  // never changes stops after one round of its frames, or of the 101 whole percents.
  for (std::int64_t round = 0; round <= StepRounds(last); ++round) {
    const auto current = static_cast<std::int64_t>(std::clamp(Finite(m_position), 0.0, 100.0));
    // With last 3, frame 1 is stored as 33 percent; 33 * 3 + 50 is 149, so frame 1 is found again
    // and the step goes to frame 2, 66 percent. Without the 50 it would stay at frame 1.
    std::int64_t frame = (current * last + 50) / 100 + 1;
    if (frame > last) frame = 0;
    SetPosition(static_cast<float>(frame * 100 / last));
    const auto now = static_cast<std::int64_t>(std::clamp(Finite(m_position), 0.0, 100.0));
    if (now == pressed || m_drawOffset != pressOffset) break;
  }
}

void CMyBmpCtrl::OnLButtonDown(unsigned flags, int x, int y) {
  if (m_image != nullptr && !HasFlag(visual_flags::kReadOnly)) {
    BeginPress();
    PressByMode(x, y);
  }
  HandleMouseDown(flags, x, y);
}

void CMyBmpCtrl::OnMouseMove(unsigned, int x, int y) {
  if (!PressGoesOn()) return;
  const Point last = DragAnchor;
  const double dx = static_cast<double>(x) - last.x;
  const double dy = static_cast<double>(y) - last.y;
  const bool fine = CtrlHeld();
  const int mode = Mode();
  double next = m_position;
  if (mode == kRotary) {
    const Rect r = GetRect();
    const double step = RotaryStep(r.Width(), r.Height(), {x, y}, last, m_rotaryIndicator, 0.75f);
    next = m_position + step * (fine ? 0.1 : 1.0);
  } else if (mode != kClick && mode != kStep) {
    const double s = fine ? 0.1 : 0.5;
    // Screen y grows downward, so a drag up raises the value: 20 pixels up add 10 percent, or 2
    // with Ctrl held.
    next = mode == kVertical ? m_position - s * dy : m_position + s * dx;
  }
  // Moved along with each event, so pressing Ctrl in mid-drag scales only the movement that
  // follows.
  DragAnchor = {x, y};
  if (mode != kClick && mode != kStep) SetPosition(static_cast<float>(std::clamp(Finite(next), 0.0, 100.0)));
}

void CMyBmpCtrl::OnPressEnded() {
  if (Mode() == kClick && !m_latch) SetPosition(0.0f);
}

void CMyBmpCtrl::OnKeyDown(unsigned key, unsigned repeat, unsigned flags) {
  const int mode = Mode();
  if (IsLinearOrRotary(mode)) {
    const int direction = ArrowDirection(key);
    if (direction == 0) return;  // consumed
    SetPosition(static_cast<float>(std::clamp(Finite(m_position) + direction, 0.0, 100.0)));
  } else if (mode == kClick && key == platform::ui::VK_SPACE && (flags & platform::ui::kKeyWasDown) == 0) {
    // Key repeats are left out above, so holding space toggles a latched button once.
    ClickPress();
  }
  CPaintObject::OnKeyDown(key, repeat, flags);
}

void CMyBmpCtrl::OnKeyUp(unsigned key, unsigned repeat, unsigned flags) {
  const int mode = Mode();
  // Keys that OnKeyDown consumed are consumed here too, so the base class sees no release without
  // its press.
  if (IsLinearOrRotary(mode) && ArrowDirection(key) == 0) return;
  if (mode == kClick && key == platform::ui::VK_SPACE && !m_latch) SetPosition(0.0f);
  CPaintObject::OnKeyUp(key, repeat, flags);
}

CMyBmpCtrl* NewIndicator(generic_parameter& parameter, const std::string& image) {
  auto* indicator = new CMyBmpCtrl(image, new control_mapper_bmc_param(&parameter));
  // Makes OnLButtonDown skip the press, so a click does not change the parameter.
  indicator->SetFlag(visual_flags::kReadOnly, true);
  return indicator;
}
