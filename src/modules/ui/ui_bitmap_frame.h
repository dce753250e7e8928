#pragma once
// "Image to Frame": an animation position (0..1) to a frame number of "Frame Count" frames, and
// a frame number back to a position.

#include "modules/ui/gui_side_module.h"

class ui_bitmap_frame : public GuiSideModule {
 public:
  static const platform::archive::ClassRecord kClassRecord;

  explicit ui_bitmap_frame(Module_Info* type = nullptr);

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  bool GetFeature(int index, FeatureInfo& info) override;

 protected:
  void HandleFeatureEvent(generic_control* control) override;
  // Only the position: a new frame count alone recomputes nothing.
  void HandleFeatureChanged(generic_variable* feature) override;

 private:
  FloatIn m_position{this};
  IntIn m_frameCount{this};
  IntOut m_frame{this};
};
