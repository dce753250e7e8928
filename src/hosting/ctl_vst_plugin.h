#pragma once
// "VST Plugin": the document module that puts one outside VST 2 plug-in into the patch. It loads
// the library found in the module folder under the stored file name, shapes its audio plugs after
// the plug-in, keeps the plug-in's parameters, reads and stores its state, forwards program
// handling to it, answers its requests to the host and gives its engine object the wrapper.

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "document/cug_with_patches.h"
#include "hosting/parameter_vst.h"
#include "hosting/vst_host_app.h"
#include "hosting/vst_wrapper.h"

class Ctl_VST_Plugin : public CUG_with_patches, public VST_HostApp {
 public:
  static const platform::archive::ClassRecord kClassRecord;
  static constexpr int kOpenPanelCommand = 34922;

  // Builds the plug-in's panel in the host visual; the GUI installs it. Without one there is no
  // panel.
  using PanelHook = void (*)(Ctl_VST_Plugin& module, CVisualOb* host);
  static void SetPanelHook(PanelHook hook);
  // Adds the module's program box to its box; the GUI installs it. Without one the box is the
  // base's.
  using ProgramBoxHook = void (*)(Ctl_VST_Plugin& module, ModuleFrame& frame);
  static void SetProgramBoxHook(ProgramBoxHook hook);

  explicit Ctl_VST_Plugin(Module_Info* type = nullptr);
  ~Ctl_VST_Plugin() override;

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  // Reads every stored form; stores the newest.
  void Serialize(platform::archive::Archive& ar) override;
  void NotifyTree(int) override {}
  void OnLoaded() override;
  void OnMenuCommand(int viewKind, int commandId) override;
  // Nothing in property and module windows; refused while the plug-in's own editor is open.
  void BuildWindow(CVisualOb* host) override;
  // The module's items, then, while the plug-in is there, its panel and program-file commands.
  void BuildContextMenu(ContextMenu& menu, int x, int y, int viewKind) override;
  // The module's box, then the program box of the hook.
  void BuildVisual(ModuleFrame& frame) override;
  bool OnIdle() override;
  std::unique_ptr<ug_base> CreateEngineObject() override;
  bool IsDisabled() const override;
  void OnProgramChange(int) override {}
  std::unique_ptr<GenericIterator<generic_parameter>> NewParameterIterator() override;
  void Refresh() override;

  // CUG_with_patches
  void OnProgramsLoaded() override;
  bool ProgramsAreChunks() const override;
  void OpenPanel() override;
  void CopyPatchToRange(int first, int last) override;
  void SaveParameterFile(bool program, const std::string& file) override;
  // A file that is not a program (or bank) file in parameter form shows a message naming it and
  // loads nothing.
  void LoadParameterFile(bool program, const std::string& file) override;
  std::int32_t GetUniqueId() const override { return wrapper_.GetUniqueId(); }
  std::int32_t GetVersion() const override { return wrapper_.GetVersion(); }
  void SetProgramName(const std::string& name) override;
  std::string GetProgramName() const override;
  int GetProgramCount() const override { return wrapper_.GetNumPrograms(); }
  int GetChunk(const void** data, bool isPreset) override;
  int SetChunk(const void* data, int size, bool isPreset) override;
  // What the user set in the plug-in's editor and in its module: the plug-in's bank chunk (or
  // its current program's values), its program names and current program, and the MIDI
  // controllers of its parameters. Restored only into the same plug-in of the same shape.
  bool KeepsSessionState() const override { return wrapper_.IsLoaded(); }
  std::vector<std::uint8_t> GetSessionState() override;
  bool SetSessionState(std::span<const std::uint8_t> state) override;

  void SetEditorActive(bool active);
  void SelectProgram(int program);
  int GetCurrentProgram() const { return wrapper_.GetProgram(); }
  std::string GetProgramName(int program) const { return wrapper_.GetStoredProgramName(program); }

  // VST_HostApp
  void RequestIdle() override { CDocOb::RequestIdle(); }
  void CancelIdle() override { CDocOb::CancelIdle(); }
  int GetSampleRate() override;
  int GetBlockSize() override { return 96; }
  // 0 at once: the plug-in needs its answer inside its own call, which a chooser that runs no
  // loop of its own cannot give, so the plug-in uses its own chooser.
  int OpenFileSelector(bool, std::string&, std::string&) override { return 0; }
  void Automate(int index, float value) override;
  void UpdateDisplay() override;

  // Choosing and loading the library.
  void SetPluginFile(const std::string& path);
  bool LoadPlugin(const std::string& fullPath);
  void ReloadByFileName(const std::string& fileName);
  // Reloads the library when its file changed since its image was loaded, and with it every
  // other module of the document that hosts it; says so when the loader kept the old image (a
  // holder outside the document). True when it reloaded.
  bool OnFileUpdate();
  void ApplyCompatibilityFixes();
  bool TestProcessReplacing();
  void SetAudioPlugCount(int direction, int count);
  // The module's "Signal in" (DR_IN) or "Signal Out" (DR_OUT) plugs.
  int CountAudioPlugs(int direction) const;
  void PostAutomationChanged();

  VST_Wrapper& GetWrapper() const { return wrapper_; }
  const std::string& GetFileName() const { return file_name_; }
  const std::string& GetFullPath() const { return full_path_; }
  // The parameters: the plug-in's, then "Program Name" and "Program"; absent ones are null.
  const std::vector<std::unique_ptr<parameter_vst>>& GetVstParameters() const { return parameters_; }
  int GetFileChangeHour() const { return file_change_hour_; }
  int GetFileChangeMinute() const { return file_change_minute_; }
  // What the program box shows: "LOAD ERROR" without a plug-in.
  std::string GetProgramBoxText() const;

  // Program records in parameter form, in memory: the current program or the whole bank. Bytes
  // that are not that kind of file throw program_file::FormatError before anything changes. The
  // current program is read and written in place, never selected for it.
  std::vector<std::uint8_t> MakeParameterFile(bool program);
  void ReadParameterFile(bool program, std::span<const std::uint8_t> bytes);

 private:
  // The audio plugs after the plug-in's inputs and outputs, "MIDI Out" hidden unless it sends MIDI.
  void ShapeAfterPlugin();
  // The plug-in changed its channel or parameter counts: the plugs and parameters take the new
  // ones, and a running engine is rebuilt around the module, as a suspend and resume does, so
  // that its engine object has a buffer for every channel and reads no parameter that is gone.
  // A parameter list already shown keeps its rows (their gone parameters reach nothing) until
  // the panel is built again, as after a reload of the library.
  void TakeNewCounts();
  void TakeNewParameters();
  void BuildParameters();
  // The change made with a running engine stopped and started again.
  void WithEngineStopped(const std::function<void()>& change);
  int AudioPlugDeclaration(int direction) const;  // -1 without one
  // This module and every other loaded one of its document on the same library file.
  std::vector<Ctl_VST_Plugin*> HostsOfLibrary();
  // After every holder of the document unloaded it.
  void LoadChangedLibrary();
  // The plug-in's state as the newest form stores it.
  struct StoredState {
    struct Program {
      std::string name;
      std::vector<std::uint8_t> chunk;  // forms that keep one chunk per program
      std::vector<float> values;        // programs that are not chunks
    };
    std::int32_t uniqueId = 0;
    bool chunked = false;
    std::int32_t parameters = 0;
    std::int32_t current = 0;
    std::vector<std::uint8_t> chunk;
    std::vector<Program> programs;
    std::vector<std::int32_t> controllers;  // controller << 16 | NRPN, one per parameter entry
  };

  // The program the plug-in plays is never selected only to be read or written: many plug-ins
  // load their edit buffer from the stored program when it is selected, and the user's edit
  // would be lost. The current program is read and written in place; the others are selected
  // for it, and the current one is selected again only when the plug-in plays another.
  StoredState::Program ReadCurrentProgram();
  // Its name, and with `data` its values (or, for the oldest form, its chunk).
  void WriteCurrentProgram(const StoredState::Program& program, bool data, bool chunkPerProgram);
  // Programs 0 .. count-1, the current one read first; its values are given back after the
  // others were read, for a plug-in that reloads its edit buffer when it is selected.
  std::vector<StoredState::Program> ReadEveryProgram(int count);
  // The current program's values set again where a selection changed them.
  void GiveBackEdit(const std::vector<float>& values);
  // The programs into the plug-in, every other first and `current` last; that one plays after.
  void WriteEveryProgram(const std::vector<StoredState::Program>& programs, int current, bool data, bool chunkPerProgram);
  // The renamed programs named, then the current one chosen.
  void RestoreNamesThenProgram(const std::vector<std::string>& names, int current);
  // The bank chunk, after the names and the program choice: it holds the edit of the program
  // that plays.
  void RestoreBankLast(const std::vector<std::uint8_t>& chunk, int current);
  void SelectUnlessPlaying(int program);
  void ReadStoredState(platform::archive::Archive& ar);
  // To the plug-in when it is there; values and chunks only when the state fits it.
  void ApplyStoredState(const StoredState& state, bool chunkPerProgram);
  StoredState CurrentState();
  void ApplyControllers(const std::vector<std::int32_t>& controllers);
  std::vector<std::int32_t> CurrentControllers() const;
  void StoreState(platform::archive::Archive& ar);
  void TakeMarks();
  // The plug-in's program count as stored state counts it: 1 when it reports none.
  int StoredProgramCount() const { return std::max(1, wrapper_.GetNumPrograms()); }

  int file_change_minute_ = -1;
  int file_change_hour_ = -1;
  std::int64_t library_write_time_ = 0;
  mutable VST_Wrapper wrapper_;
  std::string file_name_;
  std::string full_path_;
  // The plug-in's parameters, then the program's two (its name and its number).
  static constexpr std::size_t kProgramParameters = 2;
  std::vector<std::unique_ptr<parameter_vst>> parameters_;
  // What was read for a plug-in that is missing.
  std::unique_ptr<StoredState> kept_state_;
};

// The document's file-update pass: every hosted-plug-in module checks its library, each library
// once a pass.
class vi_OnFileUpdate : public NodeVisitor {
 public:
  void Visit(CDocOb& object) override;

 private:
  std::set<std::string> handled_;
};
