#pragma once
// Stand-ins for what the document classes of this folder meet: a container that reads a plain
// list of modules, the document and application, listeners, a visual factory, and module types
// registered with the process's registry.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/data_file.h"
#include "document/container.h"
#include "document/cug.h"
#include "document/line.h"
#include "document/per_program_values.h"
#include "document/document_services.h"
#include "document/plug.h"
#include "document/visual_factory.h"
#include "support/recording_visual_factory.h"
#include "engine/ug_base.h"

namespace document_test {

class FakeApplication : public ApplicationServices {
 public:
  void ShowHelpPage(const std::string& page) override { helpPages.push_back(page); }
  void AddIdleObject(CDocOb& object) override { idle.push_back(&object); }
  void RemoveIdleObject(CDocOb& object) override { std::erase(idle, &object); }
  bool IsEngineRunning() const override { return engineRunning; }
  void RestartEngine() override {
    ++restarts;
    engineRunning = true;
  }
  void StopSound() override {
    ++stops;
    engineRunning = false;
  }
  float GetSampleRate() const override { return 44100.0f; }
  OvAudioMaster* GetEngineMaster() const override { return nullptr; }
  // Keeps the request; Choose and Cancel answer the last one, as the user would at a later pump.
  void ChooseFileThen(CDocOb& requester, bool open, const std::string& extension, const std::string& startName,
                      std::function<void(const std::string&)> onChosen, std::function<void()> onCancelled) override {
    choices.push_back({&requester, (open ? "open " : "save ") + extension, startName, std::move(onChosen),
                       std::move(onCancelled)});
  }
  void Choose(const std::string& name) { choices.back().onChosen(name); }
  void Cancel() {
    if (choices.back().onCancelled) choices.back().onCancelled();
  }
  std::string MakeFullPath(const std::string& name, const std::string&) const override { return name; }
  std::string MakeChosenPath(const std::string& name, const std::string&) const override { return name; }
  // No files; tests with files derive their own.
  std::unique_ptr<DataFile> OpenDataFile(std::string_view, std::string_view) const override { return nullptr; }
  void QueueMessage(std::string text, platform::os::MessageIcon) override { messages.push_back(std::move(text)); }
  void ToggleEngine() override { ++toggles; }
  bool SnapsToGrid() const override { return snapsToGrid; }

  std::vector<std::string> messages;
  int toggles = 0;
  bool snapsToGrid = false;
  std::vector<std::string> helpPages;
  std::vector<CDocOb*> idle;
  struct Choice {
    CDocOb* requester;
    std::string what;  // "open fxp"
    std::string startName;
    std::function<void(const std::string&)> onChosen;
    std::function<void()> onCancelled;
  };
  std::vector<Choice> choices;
  bool engineRunning = false;
  int restarts = 0;
  int stops = 0;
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
  void UpdateAllViews(int code, CDocOb* object) override { viewUpdates.emplace_back(code, object); }
  std::string GetIdText() const override { return idText; }
  std::string GetAboutText() const override { return aboutText; }

  bool modified = false;
  std::string aboutText;
  std::vector<OpenedWindow> windows;
  std::vector<std::pair<int, CDocOb*>> viewUpdates;
  std::string idText = "Test";
  mutable FakeApplication application;
};

// A container of the type "Test Container" whose archive form is a plain list of modules (a
// count, then each CUG), and which records what it is asked to remove.
class FakeContainer : public CContainer {
 public:
  static const platform::archive::ClassRecord kClassRecord;  // "TestContainer", schema 1

  FakeContainer();

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  void Serialize(platform::archive::Archive& ar) override;
  void RemoveObject(CDocOb* object) override;

  // Takes the object (it then belongs to the container) and makes it a child.
  CDocOb& Adopt(CDocOb* object);
  // A new module of the type as a child.
  CUG& AddModule(const char* type);

  std::vector<CDocOb*> removed;
};

// A control module: a module that is a parameter with one value per program, named and
// numbered by the test.
class TestControl : public CUG, public generic_parameter, public PerProgramValues {
 public:
  TestControl(std::string name, int id, bool output = false);

  std::string GetName() const override { return CUG::GetName(); }
  void SetName(const std::string& name) override { CUG::SetName(name); }
  int GetId() const override { return m_id; }
  bool IsOutput() const override { return m_output; }
  std::string GetValueText() const override { return values[static_cast<std::size_t>(CurrentProgram())]; }
  void SetValueText(const std::string& text) override { values[static_cast<std::size_t>(CurrentProgram())] = text; }
  std::string GetPatchValueText(int program) const override { return values[static_cast<std::size_t>(program)]; }
  void SetPatchValueText(int program, const std::string& text) override;
  void CopyPatchToRange(int first, int last) override;

  std::string GetUnitsLabel() const override { return {}; }
  bool IsPerProgram() const override { return perProgram; }
  bool IsNameEditable() const override { return false; }
  bool IsValueEditable() const override { return true; }
  int GetDataType() const override { return PT_TEXT; }
  std::string GetEnumList() const override { return {}; }
  std::string GetHint() const override { return {}; }
  std::string GetFileExtension() const override { return {}; }
  bool IsFileName() const override { return false; }

  std::vector<std::string> values = std::vector<std::string>(128);
  // Off: the control ignores program changes and uses program 0's value.
  bool perProgram = true;

 private:
  int CurrentProgram() const;

  int m_id;
  bool m_output;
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

using engine_test::RecordingVisualFactory;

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

// "List Out", a list output, and "Text Out", a text output.
class SourceModule : public ug_base {
 public:
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<SourceModule>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
};

// Audio, MIDI and list plugs for the connection rules.
class SignalModule : public ug_base {
 public:
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<SignalModule>(); }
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
inline constexpr const char* kSourceType = "Test Source";
// "Audio In", "Audio Out", "MIDI In", "MIDI Out", "List In" (a,b), "Other List In" (x,y), "Any
// List In" (x,y, flag 0x4000), "Text In", "Own Out" (a text output with flag 0x20).
inline constexpr const char* kSignalType = "Test Signals";
inline constexpr const char* kContainerType = "Test Container";
Module_Info& TestType(const char* uniqueName);

// A "Container" made by name, as a document makes its objects.
inline std::unique_ptr<CContainer> ContainerMadeByName() {
  return std::unique_ptr<CContainer>(dynamic_cast<CContainer*>(CDocOb::CreateByName("Container").release()));
}

}  // namespace document_test
