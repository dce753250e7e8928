#include "hosting/cplugin.h"

#include <vector>

#include "document/container.h"
#include "document/document_services.h"
#include "hosting/module_info_plugin.h"
#include "hosting/ug_plugin.h"
#include "platform/archive/archive.h"
#include "platform/os/messages.h"
#include "registry/module_registry.h"

const platform::archive::ClassRecord CPlugin::kClassRecord =
    platform::archive::ClassRecord::For<CPlugin>("CPlugin", 1);

namespace {
constexpr const char* kPlaceholderType = "Plugin";
}  // namespace

CPlugin::CPlugin(Module_Info* type) : CUG(type), reload_event_(this, &CPlugin::ReloadDll) {
  if (type != nullptr) type_name_ = type->GetUniqueName();
}

void CPlugin::Serialize(platform::archive::Archive& ar) {
  CUG::Serialize(ar);
  ar.Text(type_name_);
  if (ar.IsLoading()) LoadModule(type_name_);
}

void CPlugin::LoadModule(const std::string& name) {
  type_name_ = name;
  ModuleRegistry& registry = ModuleRegistry::Instance();
  // Only a module library's type fits the stored plugs: a library whose id is a built-in
  // type's name is missing as long as the registry keeps the built-in type for that name.
  Module_Info* type = registry.GetModuleInfo(name);
  if (type != nullptr && (dynamic_cast<Module_Info_Plugin*>(type) != nullptr || name == kPlaceholderType)) {
    SetModuleType(type);
    return;
  }
  SetModuleType(registry.GetModuleInfo(kPlaceholderType));
  platform::os::ShowMessage("Can't load Module. '" + name + "'");
}

bool CPlugin::IsPlaceholder() const {
  const Module_Info* type = GetModuleType();
  return type != nullptr && type->GetUniqueName() == kPlaceholderType;
}

bool CPlugin::IsDisabled() const { return IsPlaceholder() || CUG::IsDisabled(); }

bool CPlugin::RepairPlugList() { return !IsPlaceholder() && CUG::RepairPlugList(); }

void CPlugin::ShowHelp() {
  const Module_Info* type = GetModuleType();
  platform::os::ShowMessage(type != nullptr ? type->GetSecondName() : std::string(),
                            platform::os::MessageIcon::information);
}

bool CPlugin::GetFeature(int index, FeatureInfo& info) {
  if (index != 0) return false;
  info = FeatureInfo{};
  info.name = "Reload DLL";
  info.dataType = feature_type::kBool;
  info.feature = &reload_event_;
  return true;
}

namespace {

// The engine objects, voice copies included, of the modules of the type in the tree.
class EngineObjectsOfType : public NodeVisitor {
 public:
  explicit EngineObjectsOfType(const Module_Info* type) : type_(type) {}
  void Visit(CDocOb& object) override {
    auto* module = dynamic_cast<CPlugin*>(&object);
    if (module == nullptr || module->GetModuleType() != type_) return;
    for (const ug_base* made = module->GetEngineObject(); made != nullptr; made = made->GetNextClone()) {
      if (const auto* engine = dynamic_cast<const ug_plugin*>(made)) objects.push_back(engine);
    }
  }
  std::vector<const ug_plugin*> objects;

 private:
  const Module_Info* type_;
};

}  // namespace

void CPlugin::ReloadDll() {
  auto* type = dynamic_cast<Module_Info_Plugin*>(GetModuleType());
  ApplicationServices* application = GetApplication();
  const bool running = application != nullptr && application->IsEngineRunning();
  bool stopped = false;
  const auto stop = [&] {
    if (running) application->StopSound();
    stopped = running;
  };
  bool reloaded = true;
  if (type != nullptr) {
    // This instance's own engine is stopped for the reload; another's refuses it untouched.
    CContainer* root = GetParent();
    while (root != nullptr && root->GetParent() != nullptr) root = root->GetParent();
    EngineObjectsOfType own(type);
    if (root != nullptr && running) root->VisitAll(own);
    reloaded = type->Reload(own.objects, stop);
  } else {
    stop();
  }
  // Stopped only for the reload: the sound comes back either way.
  if (stopped) application->RestartEngine();
  if (!reloaded) {
    platform::os::ShowMessage("Module library in use by another instance, not reloaded: " + type->GetPath(),
                              platform::os::MessageIcon::exclamation);
    return;
  }
  if (CContainer* parent = GetParent()) parent->Notify(14, this);
}
