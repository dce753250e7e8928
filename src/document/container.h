#pragma once
// A container: the module that holds a sub-patch. Its children are document objects (modules,
// lines, panel groups, portals), every line at the end and every other object at the front, so
// that modules stand before lines and the most recently added module comes first. It keeps 128
// program names and a current program, a skin, the rectangles and scroll positions of its
// windows, and three options that live only in its feature plugs: "Controls on Panel",
// "Controls on Module" and "Ignore Program Change".
//
// It reaches through its wall with pass-through plugs: its own spare outside and the plugs of
// its IO module ("IO Mod") inside.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/cug_with_patches.h"
#include "document/variable.h"

class CLine2;
class EngineContainer;
class SkinInfo;
class ug_container;
namespace platform::archive {
class Archive;
}

class CContainer : public CUG_with_patches {
 public:
  static const platform::archive::ClassRecord kClassRecord;
  static constexpr int kProgramCount = 128;

  // With a type: program names "Patch 1" to "Patch 128" and the "default" skin. Without (the
  // class record): empty names until read. Always the pseudo-parameters "Skin", "Program" and
  // "Program Name".
  explicit CContainer(Module_Info* type = nullptr);
  // Tells code 16, then deletes every child (each taken out of the list first).
  ~CContainer() override;

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  void Serialize(platform::archive::Archive& ar) override;

  // ---- Document object
  void AddFeaturePlugs() override { MakeFeaturePlugs(); }
  void NotifyTree(int value) override;
  DocumentServices* GetDocument() const override;
  void SetDocument(DocumentServices* document) { m_document = document; }
  // The module's, the "Spare" plug's hidden flag, then every child from the last to the first.
  void OnLoaded() override;
  // The module's own step, then every child's in child order, depth first, with the same
  // version.
  void UpgradeFromVersion(int version) override;
  // Only the program bar's " COPY" (AskProgramCopyRange); every other command is ignored.
  void OnMenuCommand(int viewKind, int commandId) override;
  Rect GetWindowRect(int viewKind) const override;
  void SetWindowRect(int viewKind, const Rect& rect) override;
  void OnWindowClosed(int viewKind) override;
  // 128: a control frame unless the container ignores program changes.
  CVisualOb* CreateVisual(int viewKind) override;
  // Marks the parent's view kind open; for the panel and structure kinds the factory builds the
  // view of the children into the parent.
  void BuildWindow(CVisualOb* parent) override;
  // The controls, when the option of the frame's view kind is on ("Controls on Panel" for 128,
  // "Controls on Module" for 256).
  void AddInnerVisuals(CVisualOb& frame) override;
  // The module's box (with the program box when a "Patch Select" is among the children), then the
  // controls with "Controls on Module".
  void BuildVisual(ModuleFrame& frame) override;
  void Open() override;
  void SelectAllExcept(bool selected, CDocOb* except) override;
  Point GetWindowScroll(int viewKind) const override;
  bool IsInSelection() const override;
  // The parameters of the recursive walk over the children, then the module's.
  std::unique_ptr<GenericIterator<generic_parameter>> NewParameterIterator() override;
  bool GetFeature(int index, FeatureInfo& info) override;
  void OnFeatureChanged(generic_variable* feature) override;

  // ---- Module
  // CUG's engine object (none when disabled); when one is made, the container wires itself into
  // it as its own engine container and program-change target. The root also applies its own plug
  // values, which have no container above to reach them through.
  std::unique_ptr<ug_base> CreateEngineObject() override;
  void ClearEngineObject() override;
  void UpdateEngineTitle() override;
  // Follows the program unless the container ignores program changes.
  void OnProgramChange(int program) override;

  // ---- Programs
  std::int32_t GetUniqueId() const override;
  void SetProgramName(const std::string& name) override;
  std::string GetProgramName() const override;
  int GetProgramCount() const override { return kProgramCount; }
  int GetChunk(const void** data, bool program) override;
  // A chunk that ends early leaves what was read so far.
  int SetChunk(const void* data, int size, bool program) override;
  void CopyPatchToRange(int first, int last) override;
  void WriteChunk(platform::archive::Archive& ar, bool preset);
  void ReadChunk(platform::archive::Archive& ar, bool preset);
  // The host's chunk of the main container: the chunk, and after a bank's programs the section of
  // what the user set below it in the editor (session_section).
  int GetHostChunk(const void** data, bool program);
  int SetHostChunk(const void* data, int size, bool program);
  // An inner container's own programs: its program choice and names, with its values too when
  // it ignores program changes (the main container's programs then do not reach them). Nothing
  // for one that follows program changes without a "Patch Select".
  bool KeepsSessionState() const override { return IgnoresProgramChange() || HasPatchSelectChild(); }
  std::vector<std::uint8_t> GetSessionState() override;
  bool SetSessionState(std::span<const std::uint8_t> state) override;

  int GetCurrentProgram() const { return m_currentProgram; }
  // Bounded to 0..127; a change tells the program parameters, every module child and code 28.
  void SetCurrentProgram(int program);
  // The same for a program the engine changed to itself, as new as that change (its stamp): a
  // newer one the engine makes meanwhile stays newer. A change made while the modules hear of it
  // (a host answering with a program of its own) is the container's own.
  void FollowEngineProgram(int program, std::uint64_t stamp);
  // The current program chosen once more: the modules hear of it as of a change, so that one
  // whose engine plays another program since (the patch's own change, not followed yet) comes
  // back to it.
  void ChooseCurrentProgramAgain();
  // While the modules hear of a program the engine changed to: that change's stamp, else 0.
  std::uint64_t GetFollowedProgramStamp() const { return m_followedProgramStamp; }
  // The stamp of the newest program choice that is no follow (SetCurrentProgram,
  // ChooseCurrentProgramAgain), taken before any module hears of it, so that every module weighs
  // a change the patch makes meanwhile against the same moment; 0 after a follow.
  std::uint64_t GetProgramChoiceStamp() const { return m_programChoiceStamp; }
  // That stamp, or a new one where there is none.
  std::uint64_t ProgramChoiceStampOrNow() const;
  // std::invalid_argument outside 0..127.
  std::string GetPatchName(int index) const;
  void SetPatchName(int index, const std::string& name);
  // Whether the plug-in offers programs: a "Patch Select" here or, unless this container ignores
  // program changes, in a container above.
  bool HasPatchSelect() const;
  bool HasPatchSelectChild() const;

  // ---- Engine build (window thread, engine stopped)
  // The children's engine objects into the engine container (sub-containers without a note
  // source or MIDI automator merged into it), their lines as connections, the MIDI-automatable
  // controls linked to the automator. OvException code 2 when a sub-container with a
  // voice-driving note source sits below a container that directly holds one too.
  void WireEngine(ug_container& engine, EngineContainer* programChangeTarget);
  // An enabled module child of type flag 0x40 (a note source or the MIDI automator).
  bool NeedsOwnEngineContainer() const;
  // On the root after CreateEngineObject: voices, sort (OvException code 1 on feedback), then
  // the voice pools. Nothing without an engine object.
  void FinishEngineBuild();

  // ---- Children
  const std::vector<std::unique_ptr<CDocOb>>& GetChildren() const { return m_children; }
  // Owns the object and makes it a child, without telling anybody.
  void AddChild(std::unique_ptr<CDocOb> object);
  // AddChild, code 17; a "Patch Select" also tells the views 39 and the parent 14.
  CDocOb& AddObject(std::unique_ptr<CDocOb> object);
  // Takes the object out (code 16 to its listeners) without deleting it; nothing when it is not
  // a child. The caller then owns it.
  virtual void RemoveObject(CDocOb* object);
  // A new line between the plugs, registered with both, as a child.
  CLine2* Connect(CPlug2* a, CPlug2* b);
  // The IO module, made ("IO Mod") when there is none; null only when that type is missing.
  CUG* GetIOModule();
  // The module children in child order: -1 when there is none.
  int GetFirstModulePosition() const;
  // The module at the position; moves the position on (-1 after the last).
  CUG* GetNextModule(int& position) const;
  // The module children in child order.
  std::vector<CUG*> Modules() const;
  // This container, then each of its children in order, a container's own children right after
  // it.
  void VisitAll(NodeVisitor& visitor);

  // ---- Clipboard and import (window thread; pasted objects get engine objects at the next
  // build)
  // Writes the children in the selection, and all that lies inside them, into the process's
  // clipboard; a line goes along only when it lies in the selection too. A selected IO module
  // refuses the copy with a message: false. An error leaves the clipboard, the children and
  // the selection as they were.
  bool CopySelection();
  // Deselects the children, then inserts what the clipboard holds, selected, so that its mean
  // top-left corner lands on (x, y) in the view kind's view, or near the middle of each window
  // when both are -1. A pasted line needs both ends among the pasted plugs; of a pasted
  // module's free spares the last stays. An archive error passes to the caller with nothing
  // inserted.
  void Paste(int x, int y, int viewKind);
  // Pastes every object of the project in the file (the extension "ov1" and the file type's
  // folder added when missing) and marks the document modified; a refused project, or one
  // whose objects cannot be copied, pastes nothing. File and archive errors pass to the caller.
  void ImportFile(int viewKind, const std::string& path, int x, int y);
  // Near the middle of the view kind's window, with a jitter of -7 to +8 on each axis.
  Point NewObjectPosition(int viewKind) const;
  // While this thread copies a selection: only its children count as selected, and only the
  // lines inside the selection are written.
  static bool IsCopyingSelection();

  // ---- Options and display
  bool ControlsOnPanel() const { return m_controlsOnPanel.GetValue(); }
  bool ControlsOnModule() const { return m_controlsOnModule.GetValue(); }
  bool IgnoresProgramChange() const { return m_ignoreProgramChange.GetValue(); }
  bool FollowsProgramChange() const { return !IgnoresProgramChange(); }
  bool ArePlugsHidden() const { return m_plugsHidden; }
  SkinInfo* GetSkin() const { return m_skin; }
  // Tells code 20.
  void SetSkin(SkinInfo* skin);
  void SetWindowScroll(int viewKind, Point position);
  // For the root after a load: the windows that were open, then those of every sub-container.
  void ReopenWindows();

  // ---- For the plug-in
  // The parameters of the recursive walk: inputs before outputs, each group by name (bytes),
  // equal names in walk order. This order numbers the host parameters and the chunks.
  std::vector<generic_parameter*> CollectParameters();
  // The container's own plugs of that direction carrying audio, leaving out the free spare.
  int CountAudioPlugs(int direction) const;
  CPlug2* FindMidiInputPlug() const;
  CPlug2* FindMidiOutputPlug() const;

 private:
  void TellPatchSelectChange(const CDocOb& object);
  void NotifyProgramParameters();
  // The chunk in those bytes, then the session section when asked for.
  int ReadChunkBytes(const void* data, int size, bool program, bool withSection);
  struct ReadObjects {
    std::vector<CDocOb*> kept;         // in the order read
    std::vector<CLine2*> converted;    // lines made from old records
  };
  // The children as stored.
  ReadObjects ReadChildren(platform::archive::Archive& ar, int version);
  // Into this (temporary) container: the clipboard's objects, their connections bound and
  // each told OnLoaded; lines without both ends are dropped. Answers the objects still held.
  std::vector<CDocOb*> ReadPasted(platform::archive::Archive& ar);
  // The child out of the list, without telling anybody; null when it is not a child.
  std::unique_ptr<CDocOb> TakeChild(const CDocOb* object);
  // The first module child with the IO module's type flag; null when none.
  CUG* FindIOModule() const;
  // This thread is copying this container's selection.
  bool IsBeingCopied() const;
  // The lines and twins of what was read, where both sides agree.
  void BindReadConnections(int version, const std::vector<CLine2*>& converted);
  // Deletes the lines that lack an end or join plugs that no line joins (once the archive no
  // longer reads).
  void DropLinesThatJoinNothing();
  void SetSkinByName(const std::string& name);
  CPlug2* FindPlugOfKind(int direction, int dataType) const;
  // followedStamp: the stamp of the engine's change that the container follows, or 0.
  // choiceStamp: a parent's choice this container follows (0: a new choice, or a follow).
  void ChangeProgram(int program, std::uint64_t followedStamp, std::uint64_t choiceStamp = 0);

  int m_openWindows = 0;
  DocumentServices* m_document = nullptr;
  Rect m_panelWindowRect{30, 30, 530, 330};
  Rect m_structureWindowRect{0, 0, 500, 400};
  Point m_panelScroll{};
  Point m_structureScroll{};
  SkinInfo* m_skin = nullptr;
  std::string m_skinName = "default";
  std::vector<std::unique_ptr<CDocOb>> m_children;
  int m_currentProgram = 0;
  std::uint64_t m_followedProgramStamp = 0;
  std::uint64_t m_programChoiceStamp = 0;
  // Counts the program changes begun, so that one can tell a newer one ran inside it.
  std::uint64_t m_programChanges = 0;
  std::vector<std::string> m_programNames;
  bool m_plugsHidden = false;
  variable_addin<bool, ExtraData_none> m_controlsOnPanel;
  variable_addin<bool, ExtraData_none> m_controlsOnModule;
  variable_addin<bool, ExtraData_none> m_ignoreProgramChange;
};

// Program indexes from archives, chunks and hosts, bounded to the 128 programs.
int BoundedProgram(std::int64_t program);
