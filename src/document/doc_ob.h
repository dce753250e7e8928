#pragma once
// The base of every object of a patch (modules, containers, lines, panel boxes, portals): its
// selection, its module type and its parent container, the virtual operations that the
// document, the views and the engine build call, and the binding of its module type while an
// archive is read.
//
// Reading is gated on the document version (document_version.h): a class derives CDocOb (or
// CUG), gives itself a class record and reads its fields after its base's, branching on the
// thresholds of its own:
//
//   void Ctl_Example::Serialize(platform::archive::Archive& ar) {
//     CUG::Serialize(ar);
//     if (GetDocumentVersion() >= 61) ar.Text(m_hint);
//   }
//
// Serialize is symmetric: a storing archive writes the current version's form (undo snapshots
// and the clipboard); projects are only ever read.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "document/document_services.h"
#include "document/features.h"
#include "document/generic_parameter.h"
#include "document/geometry.h"
#include "document/notifier.h"
#include "document/visual_factory.h"
#include "platform/archive/archive.h"

class CContainer;
class Module_Info;

// Menu commands that document objects handle.
namespace menu_command {
inline constexpr int kCopyPrograms = 32788;  // the program bar's " COPY"
inline constexpr int kLoadBank = 34909;
inline constexpr int kSaveBank = 34910;
inline constexpr int kLoadProgram = 34911;
inline constexpr int kSaveProgram = 34912;
inline constexpr int kProperties = 34916;
inline constexpr int kToggleDisabled = 34918;
inline constexpr int kHelp = 34921;
inline constexpr int kModuleWindow = 34926;
inline constexpr int kFirstProgram = 34927;  // selects program 0
inline constexpr int kLastProgram = 35126;   // selects program 199
}  // namespace menu_command

class CDocOb : public platform::archive::CObject, public Notifier2, public HasParameters, public has_features {
 public:
  static const platform::archive::ClassRecord kClassRecord;

  // The type may be null (lines, panel boxes, objects made by a class record).
  explicit CDocOb(Module_Info* type = nullptr);

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  // The module type (by legacy number or unique name, by version) and, before version 59, the
  // old parent reference, which is read and dropped.
  void Serialize(platform::archive::Archive& ar) override;

  virtual void AddFeaturePlugs() {}
  virtual void NotifyTree(int) {}
  // The parent's document; null without a parent (the root container answers its own).
  virtual DocumentServices* GetDocument() const;
  // Once, after the object and its parts were read or pasted.
  virtual void OnLoaded() {}
  // The help page of the module type.
  virtual void ShowHelp();
  // Asks the document for a properties window (kind 512).
  virtual void ShowProperties();
  // Properties and help; other commands are ignored.
  virtual void OnMenuCommand(int viewKind, int commandId);
  virtual Rect GetWindowRect(int viewKind) const;
  virtual void SetWindowRect(int, const Rect&) {}
  virtual void BuildWindow(CVisualOb*) {}
  virtual void OnWindowClosed(int) {}
  // A new visual for the view kind, owned by the caller; null when the object has none there.
  virtual CVisualOb* CreateVisual(int viewKind);
  virtual void AddInnerVisuals(CVisualOb&) {}
  virtual void BuildVisual(ModuleFrame&) {}
  virtual void BuildContextMenu(ContextMenu&, int, int, int) {}
  // Takes the object out of its parent, marks the document modified and deletes the object.
  virtual void Delete();
  virtual void Open() {}
  virtual void SetParent(CContainer* parent) { m_parent = parent; }
  virtual Rect GetViewRect(int viewKind) const;
  virtual void SetViewRect(int, const Rect&) {}
  virtual std::string GetName() const { return {}; }
  virtual void SetName(const std::string&) {}
  // True asks for further idle calls.
  virtual bool OnIdle() { return false; }
  virtual void UpgradeFromVersion(int) {}
  virtual void SelectAllExcept(bool, CDocOb*) {}
  // With exclusive, the siblings are deselected first; a change tells code 9.
  virtual void SetSelected(bool selected, bool exclusive);
  // The module type's flag word; 0 without a type.
  virtual int GetTypeFlags() const;
  virtual Point GetWindowScroll(int viewKind) const;
  virtual bool IsInSelection() const;
  // A control object of the panel, which a container's controls show in a control frame.
  virtual bool IsPanelControlObject() const { return false; }

  // HasParameters: none.
  std::unique_ptr<GenericIterator<generic_parameter>> NewParameterIterator() override;

  void SetDocumentModified();
  void RequestIdle();
  void CancelIdle();
  // The document object of the registered type with that unique name; null when none.
  static std::unique_ptr<CDocOb> CreateByName(std::string_view uniqueName);
  // Moves the object's rectangle in the view so that its top-left corner lands on (x, y).
  void MoveTo(int x, int y, int viewKind);

  Module_Info* GetModuleType() const { return m_type; }
  CContainer* GetParent() const { return m_parent; }
  bool IsSelected() const { return m_selected; }
  // The application of the object's document; null outside a document.
  ApplicationServices* GetApplication() const;

 protected:
  void SetModuleType(Module_Info* type);
  // Binds the type registered under the name (or "BI" and a legacy number); null when none.
  void BindModuleType(const std::string& uniqueName);

 private:
  bool m_selected = false;
  Module_Info* m_type;
  CContainer* m_parent = nullptr;
  // The stored name of a type that this build does not have, written back when storing.
  std::string m_unboundTypeName;
};

// The most that a view coordinate read from an archive may be, either way: what a window
// system's 16-bit positions hold, so that the offsets a panel adds up as it nests stay in range.
inline constexpr std::int32_t kMaxViewCoordinate = 32767;

// A rectangle as archives keep it: int32 left, top, right, bottom. Read ones have their
// coordinates brought within kMaxViewCoordinate.
void FieldRect(platform::archive::Archive& ar, Rect& rect);

// A walk over document objects (CContainer::VisitAll).
class NodeVisitor {
 public:
  virtual ~NodeVisitor() = default;
  virtual void Visit(CDocOb&) {}
};

// The document's file-update pass over its root container, which checks hosted plug-ins for a
// changed library: the hosting installs it while the library loads (the document does not know
// the hosting); null without one.
using FileUpdatePass = void (*)(CContainer& root);
FileUpdatePass GetFileUpdatePass();
void SetFileUpdatePass(FileUpdatePass pass);
