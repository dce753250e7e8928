/*
 * Ties an image's mouse mode and offset to what derived controls do: PressByMode picks their click
 * or step handler or starts a drag, and UpdateOffset repaints only when their computed offset
 * moves.
 */
#include "widgets/bitmap_control_base.h"

#include "skins/anim_bitmap.h"
#include "widgets/bitmap_motion.h"

namespace {

constexpr VisualObFlags kBitmapControlFlags =
    visual_flags::kCentreInCell | visual_flags::kMenuFromParent | visual_flags::kHasToolTip | visual_flags::kToolTipFromParent;

}  // namespace

BitmapControlBase::BitmapControlBase() : HeldPress(static_cast<CVisualOb&>(*this)) { SetFlag(kBitmapControlFlags, true); }

bool BitmapControlBase::WantsMouse() const { return bitmap_motion::WantsMouse(m_image.get()); }

void BitmapControlBase::Close() {
  // Ended before the base closes, because a derived SetValue may publish the release value only
  // while open.
  EndPress();
  CPaintObject::Close();
}

Point BitmapControlBase::GetPreferredSize() {
  LoadBitmap();
  return bitmap_motion::PreferredSize(m_image.get());
}

int BitmapControlBase::Mode() const { return bitmap_motion::ModeOf(m_image.get()); }

void BitmapControlBase::UpdateOffset() {
  const int offset = ComputeDrawOffset();
  if (offset == m_drawOffset) return;
  m_drawOffset = offset;
  InvalidateSelf();
}

void BitmapControlBase::OnLButtonUp(unsigned flags, int x, int y) {
  EndPress();
  CPaintObject::OnLButtonUp(flags, x, y);
}

void BitmapControlBase::PressByMode(int x, int y) {
  switch (Mode()) {
    case bitmap_motion::kClick: ClickPress(); break;
    case bitmap_motion::kStep: StepPress(); break;
    default:
      // The first move is measured from the press point, and the rotary indicator starts without a
      // leaning from the previous drag.
      DragAnchor = {x, y};
      m_rotaryIndicator = 0.0f;
      break;
  }
}
