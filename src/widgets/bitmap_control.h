#pragma once
// A skinned knob, slider, button, switch or bar graph that holds a position in percent and is
// driven by a control mapper (a parameter, a list entry or an action): windowless, it draws
// frames of a skin image and turns presses, drags and keys into positions.

#include <memory>
#include <string>

#include "gui/paint_object.h"
#include "widgets/control_mapper.h"

class CAnimBitmap;

class CMyBmpCtrl : public CPaintObject {
 public:
  // Takes the mapper and gives it a back pointer.
  CMyBmpCtrl(std::string imageName, control_mapper_bmc* mapper);
  // An unfinished press ends as a release first.
  ~CMyBmpCtrl() override;

  std::string GetToolTipText() override;
  bool CanTakeFocus() const override { return true; }
  bool WantsMouse() const override;
  void OnMenuCommand(int id, int x, int y) override;
  void Open() override;
  void Close() override;
  Point GetPreferredSize() override;
  void OnKeyDown(unsigned key, unsigned repeat, unsigned flags) override;
  void OnKeyUp(unsigned key, unsigned repeat, unsigned flags) override;
  void Draw(platform::gfx::Dc& dc) override;
  void OnLButtonDown(unsigned flags, int x, int y) override;
  void OnLButtonUp(unsigned flags, int x, int y) override;
  void OnMouseMove(unsigned flags, int x, int y) override;

  // From the mapper: the linked value changed. The picture follows while open.
  void SetValueNormalised(float value);
  // A user action: a new position goes to the mapper.
  void SetPosition(float percent);
  float GetPosition() const { return m_position; }
  // The slider handle's top or left, the knob frame's first row, or the bar graph's lit height.
  int ComputeDrawOffset() const;
  int GetDrawOffset() const { return m_drawOffset; }
  const std::shared_ptr<CAnimBitmap>& GetImage() const { return m_image; }
  control_mapper_bmc& GetMapper() const { return *m_mapper; }

  // Each press toggles instead of springing back.
  bool m_latch = false;
  // A wrapping rotary selector: the frame from the mapper's value times the scale plus the offset.
  float m_wrapOffset = 0.0f;
  float m_wrapScale = 0.0f;

 private:
  void LoadImage();
  int Mode() const;
  void UpdateOffset();
  void Press();
  void StepOnce();
  void EndPress();

  std::shared_ptr<CAnimBitmap> m_image;
  int m_drawOffset = 0;
  float m_rotaryIndicator = 0.0f;
  std::string m_imageName;
  float m_position = 0.0f;
  std::unique_ptr<control_mapper_bmc> m_mapper;
  bool m_pressed = false;  // between a press and its release
};
