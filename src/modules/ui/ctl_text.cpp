#include "modules/ui/ctl_text.h"

#include "document/plug.h"
#include "registry/module_class_binding.h"

const platform::archive::ClassRecord Ctl_Text::kClassRecord =
    platform::archive::ClassRecord::For<Ctl_Text>("Ctl_Text", 1);

OV_DOCUMENT_CLASS(Ctl_Text);

Ctl_Text::Ctl_Text(Module_Info* type) : CControl(type) { SetDatatype(kText); }

void Ctl_Text::SetFileExtension(const std::string& extension) {
  if (extension == extension_) return;
  extension_ = extension;
  OnAppearanceChanged();
}

std::string Ctl_Text::GetEnumList() const {
  if (!IsProgramName()) return CControl::GetEnumList();
  std::string list;
  for (int program = 0; program < GetPatchCount(); ++program) {
    list += program == 0 ? "=0," : ",";
    list += GetPatchValueText(program);
  }
  return list;
}

int Ctl_Text::GetMaximum() const { return IsProgramName() ? GetPatchCount() - 1 : CControl::GetMaximum(); }

const CPlug2* Ctl_Text::FedPlug() const {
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
