#pragma once
// A skinned knob, slider, button, switch or bar graph that holds a position in percent and is
// driven by a control mapper (a parameter, a list entry or an action): windowless, it draws
// frames of a skin image and turns presses, drags and keys into positions.

#include <memory>
#include <string>

#include "widgets/bitmap_control_base.h"
#include "widgets/control_mapper.h"

class CMyBmpCtrl : public BitmapControlBase {
 public:
  // Takes the mapper and gives it a back pointer.
  CMyBmpCtrl(std::string imageName, control_mapper_bmc* mapper);
  // An unfinished press ends as a release first.
  ~CMyBmpCtrl() override;

  std::string GetToolTipText() override;
  void OnMenuCommand(int id, int x, int y) override;
  void Open() override;
  void OnKeyDown(unsigned key, unsigned repeat, unsigned flags) override;
  void OnKeyUp(unsigned key, unsigned repeat, unsigned flags) override;
  void Draw(platform::gfx::Dc& dc) override;
  void OnLButtonDown(unsigned flags, int x, int y) override;
  void OnMouseMove(unsigned flags, int x, int y) override;

  // From the mapper: the linked value changed. The picture follows while open.
  void SetValueNormalised(float value);
  // A user action: a new position goes to the mapper.
  void SetPosition(float percent);
  float GetPosition() const { return m_position; }
  // The slider handle's top or left, the knob frame's first row, or the bar graph's lit height.
  int ComputeDrawOffset() const override;
  // From the skin by the image name.
  void LoadBitmap() override;
  control_mapper_bmc& GetMapper() const { return *m_mapper; }
  const std::string& GetImageName() const { return m_imageName; }

  // Each press toggles instead of springing back.
  bool m_latch = false;
  // A wrapping rotary selector: the frame from the mapper's value times the scale plus the offset.
  float m_wrapOffset = 0.0f;
  float m_wrapScale = 0.0f;

 private:
  // To 100, or a latched button back to 0.
  void ClickPress() override;
  // One frame on, wrapping.
  void StepPress() override;
  // A momentary click returns to 0.
  void OnPressEnded() override;

  std::string m_imageName;
  float m_position = 0.0f;
  std::unique_ptr<control_mapper_bmc> m_mapper;
};

// The parameter's value shown, read-only, as a frame of the skin image.
CMyBmpCtrl* NewIndicator(generic_parameter& parameter, const std::string& image);
