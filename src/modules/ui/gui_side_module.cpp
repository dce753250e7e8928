#include "modules/ui/gui_side_module.h"

namespace {

// Counts one level of a module's own handling for as long as it lives.
class Nesting {
 public:
  explicit Nesting(int& depth) : m_depth(depth) { ++m_depth; }
  ~Nesting() { --m_depth; }
  Nesting(const Nesting&) = delete;
  Nesting& operator=(const Nesting&) = delete;

 private:
  int& m_depth;
};

}  // namespace

void GuiSideModule::UpgradeFromVersion(int version) {
  CUG::UpgradeFromVersion(version);
  UpdateFeaturePlugs();
}

void GuiSideModule::OnFeatureEvent(generic_control* control) {
  if (m_nesting >= kMaxNesting) return;
  const Nesting nesting(m_nesting);
  HandleFeatureEvent(control);
}

void GuiSideModule::OnFeatureChanged(generic_variable* feature) {
  CUG::OnFeatureChanged(feature);
  if (m_nesting >= kMaxNesting) return;
  const Nesting nesting(m_nesting);
  HandleFeatureChanged(feature);
}

void GuiSideModule::Describe(FeatureInfo& info, const char* name, int dataType, generic_feature& variable) {
  info = FeatureInfo{};
  info.name = name;
  info.dataType = dataType;
  info.feature = &variable;
}

void GuiSideModule::Describe(FeatureInfo& info, const char* name, int dataType, generic_control& control) {
  info = FeatureInfo{};
  info.name = name;
  info.dataType = dataType;
  info.control = &control;
}
