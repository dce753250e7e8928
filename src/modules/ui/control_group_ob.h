// "Control Group": a control object that holds other control objects, owned and deleted with
// it. Its frame on the panel shows nothing of its own.
#pragma once

#include <memory>
#include <vector>

#include "modules/ui/control_ob_base.h"

class control_group_ob final : public control_ob_base {
 public:
  static const platform::archive::ClassRecord kClassRecord;  // "control_group_ob", schema 1

  using control_ob_base::control_ob_base;

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  // The base's form, then each child control object, ended by null. A child of another class is
  // the archive's class error.
  void Serialize(platform::archive::Archive& ar) override;
  // The module's part first, then every child.
  void OnLoaded() override;
  // The children share the group's container.
  void SetParent(CContainer* parent) override;
  void AddInnerVisuals(CVisualOb&) override {}
  void BuildVisual(ModuleFrame&) override {}

  const std::vector<std::unique_ptr<control_ob_base>>& GetChildren() const { return m_children; }
  // Owns the child; it takes the group's container.
  void AddChild(std::unique_ptr<control_ob_base> child);

 private:
  std::vector<std::unique_ptr<control_ob_base>> m_children;
};
