#pragma once
// Stand-ins for what the document classes of this folder meet: a plug class (the real plug
// classes build on CPlug2 later), a container, the document and application, listeners, a
// visual factory, and module types registered with the process's registry.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/container.h"
#include "document/cug.h"
#include "document/document_services.h"
#include "document/plug.h"
#include "document/visual_factory.h"
#include "engine/ug_base.h"

namespace document_test {

// Reads what CPlug2 stores: the plug index (16-bit), the value and, from version 36 on, a line
// list, which must be empty here (lines come with their own class).
class FakePlug : public CPlug2 {
 public:
  static const platform::archive::ClassRecord kClassRecord;  // "TestPlug", schema 1

  FakePlug() = default;
  FakePlug(CUG* owner, int index, std::string value, DeclaredPlugKind kind = DeclaredPlugKind::plain)
      : CPlug2(owner, index, std::move(value)), kind(kind) {}

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  void Serialize(platform::archive::Archive& ar) override;

  void OnLoaded() override { ++loaded; }
  void ForwardNotice(CPlug2* plug, int code) override { notices.emplace_back(plug, code); }
  int CountEnabledLines() const override { return enabledLines; }
  void DeleteLines() override;
  bool IsShownOnModule() const override { return shown; }
  CPlug2* GetTwin() const override { return twin; }
  void ClearTwin() override { twin = nullptr; }
  generic_variable* GetFeature() const override { return feature; }

  std::string GetUnitsLabel() const override { return {}; }
  bool IsPerProgram() const override { return perProgram; }
  bool IsNameEditable() const override { return false; }
  bool IsValueEditable() const override { return true; }
  std::string GetValueText() const override { return GetValue(); }
  void SetValueText(const std::string& text) override;
  void SetName(const std::string&) override {}
  std::string GetEnumList() const override;
  std::string GetFileExtension() const override { return {}; }
  bool IsFileName() const override { return false; }

  // Lines are only counted here.
  void SetLineCount(int count) { Lines().assign(static_cast<std::size_t>(count), nullptr); }

  DeclaredPlugKind kind = DeclaredPlugKind::plain;
  CPlug2* twin = nullptr;
  generic_variable* feature = nullptr;
  int enabledLines = 0;
  bool shown = true;
  bool perProgram = false;
  int loaded = 0;
  int linesDeleted = 0;
  std::vector<std::pair<CPlug2*, int>> notices;
};

// Installs FakePlug as the plug class of declarations for its lifetime.
class FakePlugClasses {
 public:
  FakePlugClasses();
  ~FakePlugClasses();
};

class FakeApplication : public ApplicationServices {
 public:
  void ShowHelpPage(const std::string& page) override { helpPages.push_back(page); }
  void AddIdleObject(CDocOb& object) override { idle.push_back(&object); }
  void RemoveIdleObject(CDocOb& object) override { std::erase(idle, &object); }
  bool IsEngineRunning() const override { return engineRunning; }
  void RestartEngine() override { ++restarts; }
  OvAudioMaster* GetEngineMaster() const override { return nullptr; }

  std::vector<std::string> helpPages;
  std::vector<CDocOb*> idle;
  bool engineRunning = false;
  int restarts = 0;
};

struct OpenedWindow {
  CDocOb* object;
  int viewKind;
  std::string title;
  int position;
  bool operator==(const OpenedWindow&) const = default;
};

class FakeDocument : public DocumentServices {
 public:
  void SetModifiedFlag(bool value) override { modified = value; }
  void OpenWindow(CDocOb& object, int viewKind, const std::string& title, int position) override {
    windows.push_back({&object, viewKind, title, position});
  }
  ApplicationServices* GetApplication() const override { return &application; }

  bool modified = false;
  std::vector<OpenedWindow> windows;
  mutable FakeApplication application;
};

// A container of the type "Test Container" that owns the modules it reads or is given (a count,
// then each CUG) and answers the document it is given.
class FakeContainer : public CContainer {
 public:
  static const platform::archive::ClassRecord kClassRecord;  // "TestContainer", schema 1

  FakeContainer();

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  void Serialize(platform::archive::Archive& ar) override;
  DocumentServices* GetDocument() const override { return document != nullptr ? document : CContainer::GetDocument(); }
  void SelectAllExcept(bool selected, CDocOb* except) override;

  // Takes the object (it then belongs to the container) and makes it a child.
  CDocOb& Adopt(CDocOb* object);

  void RemoveObject(CDocOb* object) override;
  int GetCurrentProgram() const override { return program; }
  void SetCurrentProgram(int value) override { program = value; }
  std::string GetPatchName(int index) const override { return "P" + std::to_string(index); }
  std::string GetProgramName() const override { return programName; }
  void SetProgramName(const std::string& name) override { programName = name; }
  SkinInfo* GetSkin() const override { return skin; }
  void SetSkin(SkinInfo* value) override { skin = value; }

  DocumentServices* document = nullptr;
  std::vector<std::unique_ptr<CDocOb>> children;
  std::vector<CDocOb*> removed;
  int program = 0;
  std::string programName;
  SkinInfo* skin = nullptr;
};

struct Notice {
  Notifier* source;
  int code;
  void* extra;
  bool operator==(const Notice&) const = default;
};

class RecordingListener : public Notifiable {
 public:
  void OnNotify(Notifier* source, int code, void* extra) override { notices.push_back({source, code, extra}); }
  std::vector<Notice> notices;
};

// Records what the document classes ask to be made; makes nothing.
class RecordingVisualFactory : public DocumentVisualFactory {
 public:
  RecordingVisualFactory() { SetDocumentVisualFactory(this); }
  ~RecordingVisualFactory() override { SetDocumentVisualFactory(nullptr); }

  CVisualOb* CreateModuleWindow(CUG&, int viewKind) override { return Record("module window " + std::to_string(viewKind)); }
  CVisualOb* CreatePlugWindow(CPlug2& plug) override { return Record("plug " + plug.GetName()); }
  CVisualOb* CreateRangeEditor(generic_parameter&) override { return Record("range editor"); }
  CVisualOb* CreateListEditor(generic_parameter&, int width) override { return Record("list editor " + std::to_string(width)); }
  CVisualOb* CreateToggleButton(generic_parameter&) override { return Record("toggle button"); }
  CVisualOb* CreateKnobEditor(generic_parameter&) override { return Record("knob editor"); }
  CVisualOb* CreateEditBox(generic_parameter&, bool browse) override { return Record(browse ? "edit box with browse button" : "edit box"); }
  CVisualOb* CreateValueLabel(generic_parameter&) override { return Record("value label"); }
  CVisualOb* CreateListEntry(generic_feature&, generic_feature&) override { return Record("list entry"); }

  std::vector<std::string> made;

 private:
  CVisualOb* Record(std::string what) {
    made.push_back(std::move(what));
    return nullptr;
  }
};

// Engine modules of the test types. "Signal In" keeps its value in `in`.
class ThreePlugModule : public ug_base {
 public:
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ThreePlugModule>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  double in = 0.0;
};

// Text plugs around a GUI link and an auto-duplicating spare.
class SparePlugModule : public ug_base {
 public:
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<SparePlugModule>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
};

// "Choice", a list input declared "{AUTO}", "Link", a GUI link with an automatic list, and an
// auto-duplicating "Spare".
class AutoListModule : public ug_base {
 public:
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<AutoListModule>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
};

// A "Program" parameter plug over "range 0,199".
class ProgramModule : public ug_base {
 public:
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ProgramModule>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
};

// The test types, registered with the process's registry while the program loads.
inline constexpr const char* kThreePlugType = "Test Three Plugs";  // "Signal In", "Mode", "Out"
inline constexpr int kThreePlugLegacyNumber = 9001;
inline constexpr const char* kSparePlugType = "Test Spare Plugs";  // "In", "Link", "Spare", "Out"
inline constexpr const char* kAutoListType = "Test Auto Lists";
inline constexpr const char* kProgramType = "Test Program";
inline constexpr const char* kContainerType = "Test Container";
Module_Info& TestType(const char* uniqueName);

}  // namespace document_test
