#pragma once
// "Int to List": the int side carries values of a list, the list side positions in it. The list
// is the item list of what "Out" is linked to.

#include "modules/ui/gui_side_module.h"

class ui_int_to_list : public GuiSideModule {
 public:
  static const platform::archive::ClassRecord kClassRecord;

  explicit ui_int_to_list(Module_Info* type = nullptr);

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  bool GetFeature(int index, FeatureInfo& info) override;

 protected:
  void HandleFeatureEvent(generic_control* control) override;
  void HandleFeatureChanged(generic_variable* feature) override;
  // "Out" := the position of the first item whose value is "In"; no such item (or a position
  // past what a list value holds) changes nothing.
  void UpdateOutput() override;

 private:
  std::string Items() const { return m_out.Attached().GetExtraData().list; }

  IntIn m_in{this};
  ListOut m_out{this};
};
