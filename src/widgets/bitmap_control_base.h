#pragma once
// What both families of skinned bitmap controls hold and do alike: the skin image and the
// drawing offset into it, focus, which images want the mouse, the preferred size, and a press
// that always ends as a release (the control closed or deleted, its capture taken, or another
// bitmap control pressed after a release that never came).

#include <memory>

#include "gui/paint_object.h"

class CAnimBitmap;

class BitmapControlBase : public CPaintObject {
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
  // The press takes the capture.
  void BeginPress();
  // What a press does by the image's mouse response: a click, a step, or the start of a drag.
  void PressByMode(int x, int y);
  virtual void ClickPress() = 0;
  virtual void StepPress() = 0;
  // A move goes on with the drag while this control's press holds the capture; a press whose
  // capture was taken ends here.
  bool DragGoesOn();
  // The release's own work; called once per press.
  virtual void OnPressEnded() = 0;
  // Ends a press that is going on, as a release does.
  void EndPress();

  std::shared_ptr<CAnimBitmap> m_image;
  int m_drawOffset = 0;
  float m_rotaryIndicator = 0.0f;

 private:
  bool m_pressed = false;
  // One mouse: the control whose press is going on, in any editor.
  static BitmapControlBase* s_pressing;
};
