// The engine control that outputs a list choice ("List Entry", "Patch Parameter - List") over
// its base (the control plugs or the patch parameter's settings): the document's choice of a
// program goes onto the choice plug at once, a normalised value (a MIDI controller, the host)
// picks a value over the bounds of the list the choice serves and is reported back to the panel.
// It has nothing to compute and sleeps between changes.
#pragma once

#include <string>

#include "document/control.h"
#include "modules/ui/list_choice.h"

template <class Base, int kChoicePlug>
class ListChoiceControl : public Base {
 public:
  // The value announced on the choice plug, open or not.
  void LoadPatchValue(int program, bool) override {
    const auto* control = dynamic_cast<const CControl*>(this->GetDocument());
    if (control == nullptr) return;
    choice_.Set(control->LoadPatchIntValue(program));
    this->SetPlugState(kChoicePlug, this->GetSampleClock(), ST_STATIC);
  }
  bool SetValueNormalised(float normalised) override {
    if (!choice_.SetNormalised(normalised)) return false;
    this->Resume();
    this->SetPlugState(kChoicePlug, this->GetSampleClock(), ST_STATIC);
    this->RequestGuiUpdate();
    return true;
  }
  // "%d".
  std::string GetValueText() const override { return choice_.GetText(); }
  // Not clamped; 0 for equal bounds.
  float GetValueNormalised() const override { return choice_.GetNormalised(); }

  // Window thread, at any time: the lowest and highest values of the list.
  void SetBounds(int lowest, int highest) { choice_.SetBounds(lowest, highest); }
  ListChoice::Bounds GetBounds() const { return choice_.GetBounds(); }
  short GetChoice() const { return choice_.Get(); }

 protected:
  // The variable the choice plug is bound to.
  short& ChoiceVariable() { return choice_.PlugVariable(); }
  // A voice clone serves the same list.
  void CopyBoundsTo(ListChoiceControl& clone) const {
    const ListChoice::Bounds bounds = GetBounds();
    clone.SetBounds(bounds.lowest, bounds.highest);
  }

 private:
  ListChoice choice_;
};
