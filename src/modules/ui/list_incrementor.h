#pragma once
// What the two incrementers share: "Value" (a list control), "Increment" and "Decrement" (bool
// controls of "Increment", bool variables of "Increment2") and "Wrap" (a plain bool, read when
// stepping). Each fall of a step feature to false steps the linked list value once to the next
// or previous item of its item list, comparing item values, not positions: without "Wrap" it
// stays at the ends, with it it jumps to the other end; a value that no item has steps to the
// first item going up and to the last going down; an empty list changes nothing.

#include "modules/ui/gui_side_module.h"

void StepListValue(control_std<short, ExtraData_enum>& value, bool up, bool wrap);

template <class StepFeature>
class ListIncrementor : public GuiSideModule {
 public:
  using GuiSideModule::GuiSideModule;

  bool GetFeature(int index, FeatureInfo& info) override {
    switch (index) {
      case 0: Describe(info, "Value", feature_type::kList, m_value); return true;
      case 1: Describe(info, "Increment", feature_type::kBool, m_increment); return true;
      case 2: Describe(info, "Decrement", feature_type::kBool, m_decrement); return true;
      case 3: Describe(info, "Wrap", feature_type::kBool, m_wrap); return true;
      default: return false;
    }
  }

 protected:
  // The feature that spoke: a step when it is a step feature that is now false.
  template <class Speaker>
  void StepOnRelease(Speaker* speaker) {
    if (speaker != &m_increment && speaker != &m_decrement) return;
    if (static_cast<const StepFeature*>(speaker)->GetValue()) return;
    StepListValue(m_value, speaker == &m_increment, m_wrap.GetValue());
  }

 private:
  ListOut m_value{this};
  StepFeature m_increment{this};
  StepFeature m_decrement{this};
  PlainBool m_wrap;
};
