#pragma once
// Skinned bitmap controls that hold a value from 0 to 1 and publish their state as features,
// which the panel's control objects attach to: the animated image, a joystick moving its frame
// over two axes, and an 8-bit image tinted by hue, saturation and brightness.

#include <memory>
#include <string>

#include "document/variable.h"
#include "widgets/bitmap_control_base.h"

class CMyBmpCtrl2 : public BitmapControlBase, public has_features {
 public:
  CMyBmpCtrl2();
  // An unfinished press ends as a release first.
  ~CMyBmpCtrl2() override;

  std::string GetToolTipText() override { return {}; }
  void Open() override;
  bool HitTest(Point point) override;
  void OnKeyDown(unsigned key, unsigned repeat, unsigned flags) override;
  void OnKeyUp(unsigned key, unsigned repeat, unsigned flags) override;
  void Draw(platform::gfx::Dc& dc) override;
  void OnLButtonDown(unsigned flags, int x, int y) override;
  void OnMouseMove(unsigned flags, int x, int y) override;

  // "Animation Position", "Filename", "Mouse Down", "Frame Count".
  bool GetFeature(int index, FeatureInfo& info) override;
  void OnFeatureEvent(generic_control* control) override;

  // Where the frame is drawn inside the control.
  virtual Point GetImageOrigin();
  // The Filename's image when none is held; Frame Count follows.
  void LoadBitmap() override;

  // Held to 0..1; a change goes to the Animation Position variable while open.
  void SetValue(float value);
  float GetValue() const { return m_value; }
  int ComputeDrawOffset() const override;

 protected:
  using FloatControl = control_addin<control_std<float, ExtraData_none>>;
  // Fills the record for one feature.
  static bool Describe(FeatureInfo& info, const char* name, int dataType, generic_control& control, bool relay);
  bool DescribeFilename(FeatureInfo& info);
  // The Filename's image in the mode (1: a mask image) when none is held; Frame Count follows.
  void LoadImageInMode(int mode);
  void DrawPlaceholder(platform::gfx::Dc& dc);
  // The drag step of the mode; the joystick moves its axes instead.
  virtual void Drag(Point now, Point last);

  FloatControl m_animationPosition;
  control_std<int, ExtraData_none> m_frameCount;
  control_addin<control_std<std::string, ExtraData_filename>> m_filename;
  control_std<bool, ExtraData_none> m_mouseDown;

 private:
  // Flips between 0 and 1.
  void ClickPress() override;
  // One frame on, wrapping.
  void StepPress() override;
  // Mouse Down goes false and a click returns to 0.
  void OnPressEnded() override;

  float m_value = 0.0f;
};

class MyBmpCtrl_Joystick final : public CMyBmpCtrl2 {
 public:
  MyBmpCtrl_Joystick();

  bool WantsMouse() const override { return true; }
  void Open() override;
  // "Animation Position", "Position X", "Position Y", "Filename", "Mouse Down".
  bool GetFeature(int index, FeatureInfo& info) override;
  void OnFeatureEvent(generic_control* control) override;
  Point GetImageOrigin() override;

  float GetX() const { return m_x; }
  float GetY() const { return m_y; }

 private:
  void Drag(Point now, Point last) override;

  float m_x = 0.0f;
  float m_y = 0.0f;
  FloatControl m_positionX;
  FloatControl m_positionY;
};

class CMyBmpCtrlTinted final : public CMyBmpCtrl2 {
 public:
  CMyBmpCtrlTinted();

  // "Animation Position", "Filename", "Hue", "Saturation", "Brightness", "Mouse Down".
  bool GetFeature(int index, FeatureInfo& info) override;
  // Any event recomputes the tint only.
  void OnFeatureEvent(generic_control* control) override;
  void LoadBitmap() override;
  void Draw(platform::gfx::Dc& dc) override;

  // 0x00BBGGRR from hue, saturation and brightness (each held to 0..1), gamma-encoded.
  static std::uint32_t MakeTint(float hue, float saturation, float brightness);
  std::uint32_t GetTint() const { return m_tint; }

 private:
  void UpdateTint();

  std::uint32_t m_tint = 0;
  FloatControl m_hue;
  FloatControl m_saturation;
  FloatControl m_brightness;
};
