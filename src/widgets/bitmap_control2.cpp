/*
 * Keeps a 0 to 1 value and its picture in step. A new value arrives from a control through
 * OnFeatureEvent or from mouse and keys through SetValue, which also writes the Animation Position
 * control; both lead to UpdateOffset, and drawing and hit tests use the offset it stores. Opening
 * loads the image before replaying the control's value, because that event is ignored without an
 * image. The joystick adds two axes that move the frame's origin, and the tinted control draws a
 * mask image in a colour computed from three more controls.
 */
#include "widgets/bitmap_control2.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/gfx/dc.h"
#include "platform/ui/messages.h"
#include "skins/anim_bitmap.h"
#include "skins/skin_info.h"
#include "widgets/bitmap_motion.h"

using namespace bitmap_motion;

namespace {

constexpr VisualObFlags kJoystickFlags = visual_flags::kFillCellWidth | visual_flags::kThickBorder | visual_flags::kFillCellHeight;
constexpr platform::gfx::ColourRef kPlaceholderOutline = 0x7D7D7D;

// Finite comes first because clamp would pass NaN through. Infinity therefore ends as 0, not 1.
float Unit(double value) { return static_cast<float>(std::clamp(Finite(value), 0.0, 1.0)); }

}  // namespace

// The two controls given this are the ones OnFeatureEvent handles; Frame Count and Mouse Down are
// only written here.
CMyBmpCtrl2::CMyBmpCtrl2() : m_animationPosition(this), m_filename(this) {}

// The press must end in this body: later, in a base destructor, this class's OnPressEnded could no
// longer be reached and its controls would be gone.
CMyBmpCtrl2::~CMyBmpCtrl2() { EndPress(); }

// ---- Features

bool CMyBmpCtrl2::Describe(FeatureInfo& info, const char* name, int dataType, generic_control& control, bool relay) {
  info = FeatureInfo::OfControl(name, dataType, control, relay);
  return true;
}

bool CMyBmpCtrl2::DescribeFilename(FeatureInfo& info) {
  Describe(info, "Filename", feature_type::kText, m_filename, false);
  // Set after Describe, which replaces the whole record.
  info.text = "bmp";
  return true;
}

bool CMyBmpCtrl2::GetFeature(int index, FeatureInfo& info) {
  switch (index) {
    case 0: return Describe(info, "Animation Position", feature_type::kFloat, m_animationPosition, true);
    case 1: return DescribeFilename(info);
    case 2: return Describe(info, "Mouse Down", feature_type::kBool, m_mouseDown, false);
    case 3: return Describe(info, "Frame Count", feature_type::kInt, m_frameCount, true);
    default: return false;
  }
}

void CMyBmpCtrl2::OnFeatureEvent(generic_control* control) {
  if (control == &m_filename) {
    // While open a new name loads at once, also where the old one gave no image.
    if (!IsOpen()) return;
    // LoadImageInMode keeps an image that is already held, so the old one has to go first.
    m_image.reset();
    m_drawOffset = 0;
    LoadBitmap();
    // Stored directly instead of through UpdateOffset, since a new image needs the repaint even
    // when the offset stays the same.
    m_drawOffset = ComputeDrawOffset();
    if (CVisualOb* parent = GetParent()) parent->OnChildResized(*this);
    InvalidateSelf();
    return;
  }
  if (m_image == nullptr) return;
  if (control == &m_animationPosition) {
    // Assigned directly, not through SetValue, so a value that came from the control is not
    // written back to it.
    m_value = Unit(m_animationPosition.GetValue());
    UpdateOffset();
  }
}

// ---- Image and drawing

void CMyBmpCtrl2::LoadBitmap() { LoadImageInMode(0); }

void CMyBmpCtrl2::LoadImageInMode(int mode) {
  const std::string name = m_filename.GetValue();
  if (m_image != nullptr || name.empty()) return;
  if (SkinInfo* skin = GetSkin()) m_image = skin->GetImage(name, mode);
  // Counted in 64 bits, so adding 1 to the largest int index cannot overflow. A last index of 30
  // gives 31 frames; no image gives 0.
  const std::int64_t frames = m_image != nullptr ? std::int64_t{m_image->GetLastFrameIndex()} + 1 : 0;
  m_frameCount.SetValue(static_cast<int>(std::clamp<std::int64_t>(frames, 0, std::numeric_limits<int>::max())));
}

void CMyBmpCtrl2::Open() {
  LoadBitmap();
  CPaintObject::Open();
  // Replays the control's value now that the image is loaded; an earlier event without an image
  // left m_value alone.
  OnFeatureEvent(&m_animationPosition);
}

Point CMyBmpCtrl2::GetImageOrigin() { return m_image != nullptr ? m_image->GetPaddingOrigin() : Point{}; }

int CMyBmpCtrl2::ComputeDrawOffset() const {
  if (m_image == nullptr) return 0;
  const CAnimBitmap& image = *m_image;
  const double v = m_value;
  switch (image.GetKind()) {
    case anim_bitmap_kind::kKnob:
      // Rounds to the nearest frame, then converts to pixel rows. With a last index of 30, frames
      // 40 high and a value of 0.5, floor(15.5) is 15 and the offset is 600.
      return HeldToInt(std::floor(image.GetLastFrameIndex() * v + 0.5) * image.GetFrameSize().y);
    case anim_bitmap_kind::kBarGraph: {
      const Point segment = image.GetHandleRange();
      // The lit height in rows: segment.y is the height per segment and segment.x a fixed start.
      // For 10 segments, y 4, x 2 and value 0.5 this is 22 + 2 - 1 + 0.5 = 23.5, cut to 23.
      return HeldToInt((static_cast<double>(image.GetSegmentCount()) + 1.0) * v * segment.y + segment.x - 1.0 + 0.5);
    }
    default: return 0;
  }
}

void CMyBmpCtrl2::SetValue(float value) {
  const float held = Unit(value);
  // An unchanged value stops here, so it causes neither a write to the control nor a repaint.
  if (held == m_value) return;
  m_value = held;
  if (!IsOpen()) return;
  // Written before the offset is computed: if the control answers with a rounded value through
  // OnFeatureEvent, m_value already holds it when UpdateOffset runs.
  m_animationPosition.SetValue(held);
  UpdateOffset();
}

void CMyBmpCtrl2::Draw(platform::gfx::Dc& dc) {
  if (m_image == nullptr) {
    DrawPlaceholder(dc);
    return;
  }
  DrawKnobOrBar(*m_image, &CSkinBitmap::DrawGammaCorrect, dc, GetImageOrigin(), m_drawOffset);
}

void CMyBmpCtrl2::DrawPlaceholder(platform::gfx::Dc& dc) {
  const Rect r = GetClientArea();
  // The extents are compared in 64 bits and cut to what the fill calls take, so a huge rectangle
  // cannot wrap to a negative size.
  const auto w = static_cast<std::int32_t>(std::min<std::int64_t>(r.Width(), std::numeric_limits<std::int32_t>::max()));
  const auto h = static_cast<std::int32_t>(std::min<std::int64_t>(r.Height(), std::numeric_limits<std::int32_t>::max()));
  if (w <= 0 || h <= 0) return;
  dc.FillSolidRect(r.left, r.top, w, 1, kPlaceholderOutline);
  dc.FillSolidRect(r.left, r.bottom - 1, w, 1, kPlaceholderOutline);
  dc.FillSolidRect(r.left, r.top, 1, h, kPlaceholderOutline);
  dc.FillSolidRect(r.right - 1, r.top, 1, h, kPlaceholderOutline);
}

bool CMyBmpCtrl2::HitTest(Point point) {
  if (!CPaintObject::HitTest(point)) return false;
  if (m_image == nullptr) return true;
  const CAnimBitmap& image = *m_image;
  const Point origin = GetImageOrigin();
  // From here the point is relative to the drawn frame, which for the joystick moves with its
  // axes.
  const std::int64_t px = std::int64_t{point.x} - origin.x;
  const std::int64_t py = std::int64_t{point.y} - origin.y;
  if (px < 0 || py < 0 || px >= image.GetFrameSize().x || py >= image.GetFrameSize().y) return false;
  std::int64_t sy = py;
  if (image.GetKind() == anim_bitmap_kind::kKnob) {
    // The frame shown starts m_drawOffset rows down the image. A bar graph is instead tested
    // against its first frame, however much of it is lit.
    sy += m_drawOffset;
  } else if (image.GetKind() != anim_bitmap_kind::kBarGraph) {
    return false;
  }
  // A frame can reach past the image's last row; checking here keeps the pixel reads below in
  // bounds.
  if (!InsideImage(image, px, sy, 1, 1)) return false;
  const int x = static_cast<int>(px);
  const int y = static_cast<int>(sy);
  if (image.IsMask()) return image.GetMaskValue(x, y) > 0;
  const std::uint32_t pixel = image.GetPixel(x, y);
  // A knob pixel counts as hit unless its top byte is 0xFF, so 0x00FFFFFF hits and 0xFF000000 does
  // not. In a bar graph, any nonzero pixel hits.
  return image.GetKind() == anim_bitmap_kind::kKnob ? pixel < 0xFF000000u : pixel != 0;
}

// ---- Mouse and keys

void CMyBmpCtrl2::ClickPress() { SetValue(m_value == 0.0f ? 1.0f : 0.0f); }

void CMyBmpCtrl2::StepPress() {
  const std::int64_t last = m_image->GetLastFrameIndex();
  // A single frame has nothing to step to, and last is the divisor below.
  if (last <= 0) return;
  const float pressed = m_value;
  const int pressOffset = m_drawOffset;
  // A mapper that rounds may need more than one frame to move the picture; an image whose offset
  // never changes stops after one round of its frames, or of the 101 whole percents.
  for (std::int64_t round = 0; round <= StepRounds(last); ++round) {
    // Rounds the value to its frame and goes one on. With last 4, a value of 0.5 is frame 2 and
    // becomes 3, or 0.75; a value of 1 would give frame 5 and wraps to 0.
    auto frame = static_cast<std::int64_t>(static_cast<double>(last) * m_value + 0.5) + 1;
    if (frame > last) frame = 0;
    SetValue(static_cast<float>(static_cast<double>(frame) / static_cast<double>(last)));
    // Ends when the picture has moved, or when the value is back where the press found it.
    if (m_value == pressed || m_drawOffset != pressOffset) break;
  }
}

void CMyBmpCtrl2::OnLButtonDown(unsigned flags, int x, int y) {
  // Mouse Down and the capture go together, so the release always comes.
  m_mouseDown.SetValue(true);
  BeginPress();
  // A read-only control still reports Mouse Down and holds the press, but its value stays as it
  // is.
  if (m_image != nullptr && !HasFlag(visual_flags::kReadOnly)) PressByMode(x, y);
  HandleMouseDown(flags, x, y);
}

void CMyBmpCtrl2::Drag(Point now, Point last) {
  const int mode = Mode();
  if (mode == kClick || mode == kStep) return;
  const bool fine = CtrlHeld();
  const double dx = static_cast<double>(now.x) - last.x;
  const double dy = static_cast<double>(now.y) - last.y;
  double next = 0.0;
  if (mode == kRotary) {
    const Rect r = GetRect();
    const double step = RotaryStep(r.Width(), r.Height(), now, last, m_rotaryIndicator, 0.9f);
    // RotaryStep counts in percent: a result of 5 moves the value by 0.05, or by 0.005 with Ctrl.
    next = m_value + step * (fine ? 0.1 : 1.0) * 0.01;
  } else {
    const double s = fine ? 0.001 : 0.005;
    // Screen y grows downward, so the minus makes an upward drag raise the value: 20 pixels up add
    // 0.1, or 0.02 with Ctrl.
    next = mode == kVertical ? m_value - s * dy : m_value + s * dx;
  }
  SetValue(static_cast<float>(Finite(next)));
}

void CMyBmpCtrl2::OnMouseMove(unsigned, int x, int y) {
  if (!PressGoesOn()) return;
  if (m_image != nullptr && !HasFlag(visual_flags::kReadOnly)) Drag({x, y}, DragAnchor);
  // The anchor follows the pointer, so each Drag receives the distance since the last move and not
  // since the press.
  DragAnchor = {x, y};
}

void CMyBmpCtrl2::OnPressEnded() {
  m_mouseDown.SetValue(false);
  if (Mode() == kClick) SetValue(0.0f);
}

void CMyBmpCtrl2::OnKeyDown(unsigned key, unsigned repeat, unsigned flags) {
  CPaintObject::OnKeyDown(key, repeat, flags);
  const int mode = Mode();
  if (IsLinearOrRotary(mode)) {
    // SetValue holds the sum to 0..1, so an arrow key at either end changes nothing.
    if (const int direction = ArrowDirection(key); direction != 0) SetValue(m_value + 0.01f * static_cast<float>(direction));
  } else if (mode == kClick && key == platform::ui::VK_SPACE && (flags & platform::ui::kKeyWasDown) == 0) {
    SetValue(1.0f);
  }
}

void CMyBmpCtrl2::OnKeyUp(unsigned key, unsigned repeat, unsigned flags) {
  CPaintObject::OnKeyUp(key, repeat, flags);
  if (Mode() == kClick && key == platform::ui::VK_SPACE) SetValue(0.0f);
}

// ---- Joystick

MyBmpCtrl_Joystick::MyBmpCtrl_Joystick() : m_positionX(this), m_positionY(this) { SetFlag(kJoystickFlags, true); }

bool MyBmpCtrl_Joystick::GetFeature(int index, FeatureInfo& info) {
  switch (index) {
    case 0: return Describe(info, "Animation Position", feature_type::kFloat, m_animationPosition, true);
    case 1: return Describe(info, "Position X", feature_type::kFloat, m_positionX, true);
    case 2: return Describe(info, "Position Y", feature_type::kFloat, m_positionY, true);
    case 3: return DescribeFilename(info);
    case 4: return Describe(info, "Mouse Down", feature_type::kBool, m_mouseDown, false);
    default: return false;
  }
}

void MyBmpCtrl_Joystick::Open() {
  CMyBmpCtrl2::Open();
  // The axes are replayed after the base has loaded the image, since their events are dropped
  // without one.
  OnFeatureEvent(&m_positionX);
  OnFeatureEvent(&m_positionY);
}

void MyBmpCtrl_Joystick::OnFeatureEvent(generic_control* control) {
  CMyBmpCtrl2::OnFeatureEvent(control);
  if (GetImage() == nullptr) return;
  if (control == &m_positionX) {
    m_x = Unit(m_positionX.GetValue());
  } else if (control == &m_positionY) {
    m_y = Unit(m_positionY.GetValue());
  } else {
    return;
  }
  InvalidateSelf();
}

Point MyBmpCtrl_Joystick::GetImageOrigin() {
  if (GetImage() == nullptr) return {};
  const CAnimBitmap& image = *GetImage();
  const Point padded = image.GetPaddedFrameSize();
  const Rect r = GetRect();
  // The distance the padded frame can travel. In a control 200 wide with a frame of 40 and left
  // padding of 5, x 0.25 puts the origin at 5 + 40 = 45. The vertical axis is flipped, so y 1 is
  // the top.
  const double room = static_cast<double>(r.Width()) - padded.x;
  const double height = static_cast<double>(r.Height()) - padded.y;
  return {HeldToInt(image.GetPadding().left + std::trunc(room * m_x)),
          HeldToInt(image.GetPadding().top + std::trunc(height * (1.0 - m_y)))};
}

void MyBmpCtrl_Joystick::Drag(Point now, Point last) {
  const double s = CtrlHeld() ? 0.001 : 0.005;
  const float x = Unit(m_x + s * (static_cast<double>(now.x) - last.x));
  const float y = Unit(m_y - s * (static_cast<double>(now.y) - last.y));
  if (x == m_x && y == m_y) return;
  if (x != m_x) {
    // Stored before the control is written, so an event raised by that write can still replace it
    // with a rounded value.
    m_x = x;
    m_positionX.SetValue(x);
  }
  if (y != m_y) {
    m_y = y;
    m_positionY.SetValue(y);
  }
  InvalidateSelf();
}

// ---- Tinted

CMyBmpCtrlTinted::CMyBmpCtrlTinted() : m_hue(this), m_saturation(this), m_brightness(this) {}

bool CMyBmpCtrlTinted::GetFeature(int index, FeatureInfo& info) {
  switch (index) {
    case 0: return Describe(info, "Animation Position", feature_type::kFloat, m_animationPosition, true);
    case 1: return DescribeFilename(info);
    case 2: return Describe(info, "Hue", feature_type::kFloat, m_hue, false);
    case 3: return Describe(info, "Saturation", feature_type::kFloat, m_saturation, false);
    case 4: return Describe(info, "Brightness", feature_type::kFloat, m_brightness, false);
    case 5: return Describe(info, "Mouse Down", feature_type::kBool, m_mouseDown, false);
    default: return false;
  }
}

void CMyBmpCtrlTinted::OnFeatureEvent(generic_control*) {
  UpdateTint();
  InvalidateSelf();
}

void CMyBmpCtrlTinted::LoadBitmap() {
  LoadImageInMode(CSkinBitmap::kMaskMode);
  // Needed on loading too, because the tint starts as 0 and otherwise changes only on an event.
  UpdateTint();
}

void CMyBmpCtrlTinted::UpdateTint() { m_tint = MakeTint(m_hue.GetValue(), m_saturation.GetValue(), m_brightness.GetValue()); }

std::uint32_t CMyBmpCtrlTinted::MakeTint(float hue, float saturation, float brightness) {
  const float h = Unit(hue);
  const float s = Unit(saturation);
  const float b = Unit(brightness);
  float red = b;
  float green = b;
  float blue = b;
  if (s != 0.0f) {
    // The hue circle has six sectors. Hue 1 would give sector 6, past the table; held to 5 with t
    // = 1 it yields the same red as hue 0.
    const int i = std::min(5, static_cast<int>(std::floor(6.0f * h)));
    const float t = 6.0f * h - static_cast<float>(i);
    const float p = b * (1.0f - s);
    const float q = b * (1.0f - s * t);
    const float u = b * (1.0f - s * (1.0f - t));
    // Hue 0.5 at full saturation and brightness is sector 3 with t 0, giving 0, 1, 1: cyan.
    const float table[6][3] = {{b, u, p}, {q, b, p}, {p, b, u}, {p, q, b}, {u, p, b}, {b, p, q}};
    red = table[i][0];
    green = table[i][1];
    blue = table[i][2];
  }
  const auto channel = [](float c) {
    // Components lie in 0..1, so the result fits a byte: 0.5 becomes 186.
    return static_cast<std::uint32_t>(255.0f * std::pow(c, 1.0f / 2.2f) + 0.5f);
  };
  return channel(red) | channel(green) << 8 | channel(blue) << 16;
}

void CMyBmpCtrlTinted::Draw(platform::gfx::Dc& dc) {
  if (GetImage() == nullptr) {
    DrawPlaceholder(dc);
    return;
  }
  const CAnimBitmap& image = *GetImage();
  if (image.GetKind() != anim_bitmap_kind::kKnob) return;
  const Point size = image.GetFrameSize();
  if (!InsideImage(image, 0, GetDrawOffset(), size.x, size.y)) return;
  const Point origin = GetImageOrigin();
  image.DrawTinted(dc, origin.x, origin.y, size.x, size.y, 0, GetDrawOffset(), m_tint);
}
