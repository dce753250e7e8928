/*
 * Converts both ways between an animation position and a frame number: a changed position writes
 * the frame, and an event on the frame writes the position.
 */
#include "modules/ui/ui_bitmap_frame.h"

#include <algorithm>
#include <limits>

#include "registry/module_class_binding.h"

const platform::archive::ClassRecord ui_bitmap_frame::kClassRecord =
    platform::archive::ClassRecord::For<ui_bitmap_frame>("ui_bitmap_frame", 1);

OV_DOCUMENT_CLASS(ui_bitmap_frame);

ui_bitmap_frame::ui_bitmap_frame(Module_Info* type) : GuiSideModule(type) {}

bool ui_bitmap_frame::GetFeature(int index, FeatureInfo& info) {
  switch (index) {
    case 0: Describe(info, "Animation Position", feature_type::kFloat, m_position); return true;
    case 1: Describe(info, "Frame Count", feature_type::kInt, m_frameCount); return true;
    case 2: Describe(info, "Frame Number", feature_type::kInt, m_frame); return true;
    default: return false;
  }
}

void ui_bitmap_frame::HandleFeatureChanged(generic_variable* feature) {
  if (feature != &m_position) return;
  // The 0.5 makes the cast below round a positive value to the nearest frame: 0.31 of 10 frames is
  // 3.6 and gives 3. A position of 1 gives the count itself, 10.
  const double frame = static_cast<double>(m_position.GetValue()) * static_cast<float>(m_frameCount.GetValue()) + 0.5;
  if (std::isnan(frame)) return;
  constexpr double kLowest = std::numeric_limits<int>::min();
  constexpr double kHighest = std::numeric_limits<int>::max();
  // Casting a double outside the int range is undefined, so it is clamped first; a NaN would pass
  // the clamp, hence the return above.
  m_frame.SetValue(static_cast<int>(std::clamp(frame, kLowest, kHighest)));
}

void ui_bitmap_frame::HandleFeatureEvent(generic_control* control) {
  if (control != &m_frame) return;
  const int count = m_frameCount.GetValue();
  // Frame 5 of 10 gives 0.5; a count of 0 divides by 1 instead.
  WriteFinite(m_position, static_cast<float>(m_frame.GetValue()) / static_cast<float>(count != 0 ? count : 1));
}
