#pragma once
// A module of the patch: one box with its plugs, made from a module type of the registry (one
// plug per plug declaration, kept in plug-index order), with a title, a structure-view
// rectangle and a disabled flag, and the link to its engine object while the engine exists.
// Every module class derives it.
//
// A module whose type this build lacks (an unknown name, or a plain module of a version that
// stored no type) keeps the plugs and lines it was read with, takes no part in the engine
// (IsDisabled answers true) and shows itself in the structure view so that it can be removed.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "document/doc_ob.h"
#include "document/variable.h"
#include "engine/module_document.h"

class CLine2;
class CPlug2;
class EngineContainer;
class InterfaceObject;
class UPlug;
class ug_base;

// The engine container that module engine objects join while the engine is built; the
// container's wiring provides it over the engine's own container.
class EngineBuildContainer {
 public:
  // Takes the engine object into the container; answers it.
  virtual ug_base& AdoptChild(std::unique_ptr<ug_base> child) = 0;

 protected:
  ~EngineBuildContainer() = default;
};

class CUG : public CDocOb, public ModuleDocument {
 public:
  static const platform::archive::ClassRecord kClassRecord;

  // With a type: titled with its display name, one plug per declaration. Always: the "Title"
  // parameter.
  explicit CUG(Module_Info* type = nullptr);
  // Tells code 16, deletes the parameters and the plugs (twins leave their modules).
  ~CUG() override;

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  void Serialize(platform::archive::Archive& ar) override;

  // CDocOb
  void OnLoaded() override;
  // 34918 toggles disabled, 34926 opens the module's window, 34927 to 35126 select program 0 to
  // 199 through the "Program" parameter.
  void OnMenuCommand(int viewKind, int commandId) override;
  CVisualOb* CreateVisual(int viewKind) override;
  void BuildVisual(ModuleFrame& frame) override;
  // Deletes the lines of every plug first.
  void Delete() override;
  // The structure's rectangle, and the panel's (128) for a module placed there; a change tells
  // code 35 with the view kind.
  Rect GetViewRect(int viewKind) const override;
  void SetViewRect(int viewKind, const Rect& rect) override;
  std::string GetName() const override { return m_title.GetValue(); }
  void SetName(const std::string& name) override { m_title.SetValue(name); }
  // The plugs that act as parameters, then the parameter list.
  std::unique_ptr<GenericIterator<generic_parameter>> NewParameterIterator() override;
  // 0 is "Short Name", the title.
  bool GetFeature(int index, FeatureInfo& info) override;
  void OnFeatureChanged(generic_variable* feature) override;

  // The module's own virtual operations.
  // The declared list of a plug; "{AUTO}" lists the connected auto-duplicating plugs.
  virtual std::string GetPlugEnumList(const CPlug2& plug, const std::string& declaredList) const;
  // Makes the engine object, lets the container adopt it and prepares it: pass-through
  // partners of an IO module, the program-change target, the document values.
  virtual void AddToEngine(EngineBuildContainer& container, EngineContainer* programChangeTarget);
  // The engine object made from the module type and set up from this module's plugs; null for a
  // disabled module. The module keeps a pointer to it until ClearEngineObject.
  virtual std::unique_ptr<ug_base> CreateEngineObject();
  // Removes the plug (and its twin from the twin's module) and deletes it.
  virtual void RemovePlug(CPlug2* plug);
  virtual void OnPlugRenamed(CPlug2* plug);
  // Sends the plug's value to the engine when the plug uses its own value.
  virtual void OnPlugValueChanged(CPlug2* plug);
  virtual void OnPlugNotice(CPlug2*, int) {}
  virtual void OnLineAdded(CLine2*) {}
  // Removes the plug once it is a spare without lines.
  virtual void OnLineRemoved(CPlug2* plug);
  virtual void OnProgramChange(int) {}
  virtual void ClearEngineObject() { m_engineObject = nullptr; }
  // Disabled itself, without a module type, or inside a disabled container.
  virtual bool IsDisabled() const;
  virtual void UpdateEngineTitle() {}
  virtual bool WantsMidiAutomation() const { return false; }
  // What the user set in the editor that neither the project's values nor the main container's
  // programs keep, for the host's chunk (session_section). A module that keeps such state
  // answers true and gives its record (never empty); a record is restored only into a module of
  // the same class and name. SetSessionState treats the bytes as outside data: false when they do
  // not fit this module, before anything changed; damage raises the archive's exception.
  virtual bool KeepsSessionState() const { return false; }
  virtual std::vector<std::uint8_t> GetSessionState() { return {}; }
  virtual bool SetSessionState(std::span<const std::uint8_t>) { return false; }

  // Refreshable
  void Refresh() override {}
  // ModuleDocument
  OvAudioMaster* GetEngineMaster() const override;
  int GetPlugCount() const override { return static_cast<int>(m_plugs.size()); }
  DocumentPlugView GetPlugView(int position) const override;
  ug_base* GetEngineObject() const override { return m_engineObject; }
  std::vector<int> GetListValues(int position) const override;

  // Plugs.
  // The plug for one declaration, not yet inserted: a CPlugIO2 for a pass-through
  // declaration, a CPlugNameable for flag 4, else a CPlug2.
  std::unique_ptr<CPlug2> CreatePlug(int index, const InterfaceObject& declaration);
  // Owns the plug; inserts it after every plug of equal or lower index and tells the parent 14.
  void AddPlug(std::unique_ptr<CPlug2> plug);
  CPlug2* GetPlug(std::string_view name) const;
  CPlug2* GetPlugAt(int position) const;
  // The n-th plug (from 0) of that direction and data type.
  CPlug2* FindPlug(int direction, int dataType, int n) const;
  CPlug2* FindLastIoPlug() const;
  // The engine plug built for the plug; null without an engine object or for a plug that gets
  // none (feature links, unconnected spares, plugs without a declaration).
  UPlug* GetEnginePlug(const CPlug2* plug) const;
  // The declaration for a plug index: the type's, or the placeholder when there is none.
  const InterfaceObject& GetPlugDeclaration(int index) const;
  bool HasPlugDeclaration(int index) const;
  // Auto-duplicating or spare: the declaration's plugs may repeat.
  bool IsSpareDeclaration(int index) const;
  // Rebuilds the automatic lists of the plugs that have one.
  void UpdateAutoLists();
  // Run once the module is read, before its container binds the lines: matches the plugs read
  // to the type's declarations. A plug outside them, a repeat of a plain declaration's plug and
  // one that does not fit its declaration are dropped (their lines then end nowhere, and the
  // container drops them when it is loaded); a plain declaration without a plug gets a new one
  // with its default value. Spare and feature plugs keep their own rules; a module without a
  // type keeps what it read. True when the list changed; OnLoaded reports a list that had to
  // drop plugs.
  virtual bool RepairPlugList();
  // A line of the module's plugs that had to be dropped on load: reported with the repair.
  void MarkPlugListRepaired() { m_plugListRepaired = true; }

  // Marks the lines from this module's outputs to the target (a feedback path); true when it
  // marked one.
  bool HighlightLinesTo(const CUG& target);
  // Takes over the other module: the connections and values of its plugs by name, its
  // rectangles, name and disabled flag; answers the disabled flag.
  bool CopyFrom(const CUG& other);
  // One feature plug per feature, each inserted as by AddPlug.
  void MakeFeaturePlugs();
  // After the features changed: the feature plugs take the current names, and features past
  // the highest one with a plug get theirs.
  void UpdateFeaturePlugs();

  // To the engine object and each of its voice clones.
  void PostUiNotify(int code, int value);
  // Flips the disabled flag (code 19) and restarts a running engine.
  void ToggleDisabled();
  bool GetDisabledFlag() const { return m_disabled; }
  const std::vector<std::unique_ptr<CPlug2>>& GetPlugs() const { return m_plugs; }

 protected:
  // The module's own parameters (not plugs); "Title" is the first.
  void AddParameter(std::unique_ptr<generic_parameter> parameter);
  // A module placed on the panel too (controls, containers, panel modules) keeps its place there
  // from this rectangle on; without it the panel rectangle is empty and not kept.
  void PlaceOnPanel(const Rect& initial) {
    m_panelRect = initial;
    m_onPanel = true;
  }
  // For the subclass's Serialize.
  Rect& PanelRect() { return m_panelRect; }
  // One message for the user when the plug list was repaired.
  void ReportPlugListRepair();

 private:
  bool GetsEnginePlug(const CPlug2& plug) const;
  void AddFeaturePlugsFrom(int first);
  // Takes the plug out of the list and deletes it, after removing its twin from the twin's
  // module; false when the plug is not this module's. The plug dies outside the list, so that
  // what its lines set off may change the list.
  bool TakeOutPlug(CPlug2* plug);
  // The disabled mark of the module's caption.
  bool ShowsDisabled() const { return m_disabled || GetModuleType() == nullptr; }
  void TellParent(int code);

  std::vector<std::unique_ptr<generic_parameter>> m_parameters;
  ug_base* m_engineObject = nullptr;
  std::vector<std::unique_ptr<CPlug2>> m_plugs;
  // What the repair dropped, kept until the read is over.
  std::vector<std::unique_ptr<CPlug2>> m_droppedPlugs;
  bool m_plugListRepaired = false;
  variable_addin<std::string, ExtraData_filename> m_title;
  bool m_disabled = false;
  Rect m_structureRect{0, 0, 20, 20};
  Rect m_panelRect{};
  bool m_onPanel = false;
};
