// The document module of every module-library type. It names its type in the document, binds it
// again when read, falls back to the placeholder "Plugin" (disabled, its plugs and lines kept)
// when the library is missing, shows the library's help text and offers "Reload DLL".
#pragma once

#include <string>

#include "document/cug.h"
#include "document/features.h"

class CPlugin : public CUG {
 public:
  static const platform::archive::ClassRecord kClassRecord;

  explicit CPlugin(Module_Info* type = nullptr);

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  void Serialize(platform::archive::Archive& ar) override;
  void AddFeaturePlugs() override { MakeFeaturePlugs(); }
  void NotifyTree(int) override {}
  void ShowHelp() override;
  bool OnIdle() override { return false; }
  bool IsDisabled() const override;
  bool GetFeature(int index, FeatureInfo& info) override;

  // Binds the registered type of that unique name, or the placeholder with a message.
  void LoadModule(const std::string& name);
  // With the engine stopped; a library that another instance runs is not reloaded, and says so.
  void ReloadDll();
  // The list of plugs as stored, not matched to the placeholder's declarations: the module gets
  // no engine object, and the plugs, lines and values come back once the library is there.
  bool RepairPlugList() override;
  const std::string& GetTypeName() const { return type_name_; }

 private:
  bool IsPlaceholder() const;

  std::string type_name_;
  feature_event_cug reload_event_;
};
