#pragma once
// What both families of skinned bitmap controls hold and do alike: the skin image and the
// drawing offset into it, focus, which images want the mouse, the preferred size, and a press
// that always ends as a release (HeldPress).

#include <memory>

#include "gui/paint_object.h"
#include "widgets/held_press.h"

class CAnimBitmap;

class BitmapControlBase : public CPaintObject, protected HeldPress {
 public:
  bool CanTakeFocus() const override { return true; }
  // Without an image, or with one that responds to the mouse.
  bool WantsMouse() const override;
  void Close() override;
  void OnLButtonUp(unsigned flags, int x, int y) override;
  // The padded frame (the image loaded first), or 20 x 20 without an image.
  Point GetPreferredSize() override;

  virtual int ComputeDrawOffset() const = 0;
  // The image when none is held.
  virtual void LoadBitmap() = 0;

  int GetDrawOffset() const { return m_drawOffset; }
  const std::shared_ptr<CAnimBitmap>& GetImage() const { return m_image; }

 protected:
  BitmapControlBase();

  // The image's mouse response.
  int Mode() const;
  // The offset for the current value; repaints when it changed.
  void UpdateOffset();
  // What a press does by the image's mouse response: a click, a step, or the start of a drag.
  void PressByMode(int x, int y);
  virtual void ClickPress() = 0;
  virtual void StepPress() = 0;

  std::shared_ptr<CAnimBitmap> m_image;
  int m_drawOffset = 0;
  float m_rotaryIndicator = 0.0f;
};
