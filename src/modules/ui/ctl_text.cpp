/*
 * Builds the text entry's panel and takes the meaning of its text from the plug that "Text Out"
 * feeds. That plug is looked up afresh for each question, but BuildVisual asks only once whether
 * to add the browse button, so an existing panel keeps its layout until it is built again.
 */
#include "modules/ui/ctl_text.h"

#include "document/plug.h"
#include "document/visual_factory.h"
#include "gui/layout_groups.h"
#include "registry/module_class_binding.h"
#include "widgets/buttons.h"
#include "widgets/param_controls.h"

const platform::archive::ClassRecord Ctl_Text::kClassRecord =
    platform::archive::ClassRecord::For<Ctl_Text>("Ctl_Text", 1);

OV_DOCUMENT_CLASS(Ctl_Text);

Ctl_Text::Ctl_Text(Module_Info* type) : CControl(type) { SetDatatype(kText); }

void Ctl_Text::BuildVisual(ModuleFrame& frame) {
  CUG::BuildVisual(frame);
  frame.AsVisual().SetFlag(visual_flags::kThickBorder, true);
  auto* edit = new CMyEdit(kText);
  edit->SetFlag(visual_flags::kTemporary, true);
  edit->SetParameter(this);
  if (!IsFileName()) {
    frame.AddChild(edit);
    return;
  }
  auto* browse = new CMyBrowseButton;
  browse->SetFlag(visual_flags::kTemporary, true);
  browse->SetParameter(this);
  auto* group = new CGroup;
  group->SetSpacing(0, 0);
  group->SetFlag(visual_flags::kTemporary | visual_flags::kFillCellWidth, true);
  group->AddChildAt(edit, 0, 0);
  group->AddChildAt(browse, 0, 1);
  frame.AddChild(group);
}

void Ctl_Text::SetFileExtension(const std::string& extension) {
  // An unchanged extension stops here, so it does not announce a new appearance.
  if (extension == extension_) return;
  extension_ = extension;
  OnAppearanceChanged();
}

std::string Ctl_Text::GetEnumList() const {
  if (!IsProgramName()) return CControl::GetEnumList();
  std::string list;
  for (int program = 0; program < GetPatchCount(); ++program) {
    // Programs holding Bass, Lead and Pad give "=0,Bass,Lead,Pad"; without programs the list is
    // empty.
    list += program == 0 ? "=0," : ",";
    list += GetPatchValueText(program);
  }
  return list;
}

int Ctl_Text::GetMaximum() const { return IsProgramName() ? GetPatchCount() - 1 : CControl::GetMaximum(); }

const CPlug2* Ctl_Text::FedPlug() const {
  // Callers must accept null, which they answer with an empty extension and with no file name.
  const CPlug2* out = GetPlug("Text Out");
  return out != nullptr ? out->GetConnectedPlug() : nullptr;
}

std::string Ctl_Text::GetFileExtension() const {
  const CPlug2* fed = FedPlug();
  return fed != nullptr ? fed->GetFileExtension() : std::string();
}

bool Ctl_Text::IsFileName() const {
  const CPlug2* fed = FedPlug();
  return fed != nullptr && fed->IsFileName();
}
