#include "modules/ui/gui_side_module.h"

namespace {

// What one change from outside (a widget, a plug text, a load) has set off in GUI-side modules
// on this thread: how deep their handlers nest and how many ran.
struct ChangeInProgress {
  int depth = 0;
  int handled = 0;
};

thread_local ChangeInProgress t_change;

// One level of a module's own handling, and of all handling on the thread, for as long as it
// lives.
class Nesting {
 public:
  explicit Nesting(int& own) : m_own(own) {
    if (t_change.depth++ == 0) t_change.handled = 0;
    ++t_change.handled;
    ++m_own;
  }
  ~Nesting() {
    --m_own;
    --t_change.depth;
  }
  Nesting(const Nesting&) = delete;
  Nesting& operator=(const Nesting&) = delete;

 private:
  int& m_own;
};

}  // namespace

bool GuiSideModule::MayHandle() const {
  return m_nesting < kMaxNesting && (t_change.depth == 0 || t_change.handled < kMaxNoticesPerChange);
}

void GuiSideModule::OnLoaded() {
  CUG::OnLoaded();
  UpdateAutoLists();
  UpdateOutput();
}

void GuiSideModule::UpgradeFromVersion(int version) {
  CUG::UpgradeFromVersion(version);
  UpdateFeaturePlugs();
}

void GuiSideModule::OnFeatureEvent(generic_control* control) {
  if (!MayHandle()) return;
  const Nesting nesting(m_nesting);
  HandleFeatureEvent(control);
}

void GuiSideModule::OnFeatureChanged(generic_variable* feature) {
  CUG::OnFeatureChanged(feature);
  if (!MayHandle()) return;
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
