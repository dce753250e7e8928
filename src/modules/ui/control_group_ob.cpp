/*
 * Stores a set of owned control objects and passes loading and container changes on to them.
 * Reading goes through AddChild, so a loaded child is given the group's container just like one
 * added later.
 */
#include "modules/ui/control_group_ob.h"

#include "registry/module_class_binding.h"

const platform::archive::ClassRecord control_group_ob::kClassRecord =
    platform::archive::ClassRecord::For<control_group_ob>("control_group_ob", 1);

OV_DOCUMENT_CLASS(control_group_ob);

void control_group_ob::Serialize(platform::archive::Archive& ar) {
  control_ob_base::Serialize(ar);
  if (ar.IsStoring()) {
    for (const std::unique_ptr<control_ob_base>& child : m_children) ar.WriteObject(child.get());
    // No count is stored, so this null is what ends the reading loop.
    ar.WriteObject(nullptr);
    return;
  }
  while (std::unique_ptr<control_ob_base> child = ar.ReadOwned<control_ob_base>()) AddChild(std::move(child));
}

void control_group_ob::OnLoaded() {
  control_ob_base::OnLoaded();
  for (const std::unique_ptr<control_ob_base>& child : m_children) child->OnLoaded();
}

void control_group_ob::SetParent(CContainer* parent) {
  control_ob_base::SetParent(parent);
  for (const std::unique_ptr<control_ob_base>& child : m_children) child->SetParent(parent);
}

void control_group_ob::AddChild(std::unique_ptr<control_ob_base> child) {
  // Has to come before the move, which leaves child null. If the group has no container yet,
  // SetParent passes it on later.
  child->SetParent(GetParent());
  m_children.push_back(std::move(child));
}
