#pragma once
// A module's connection point in the document: the part of CPlug2 that its module relies on.
// The plug classes complete it: its archive form and class record, its lines (AddLine,
// RemoveLine, ConnectTo), features, names (CPlugNameable), pass-through twins (CPlugIO2) and
// GUI-bound plugs (CPlugControled). The operations they supply are the pure ones below.
//
// Every declared property (direction, data type, name, description, flags, list text) comes
// from the owner's declaration for the plug index. A plug whose declaration is missing (its
// module's type is not in this build, or the index lies outside the type's declarations)
// answers from a placeholder declaration, so that asking never fails.

#include <memory>
#include <string>
#include <vector>

#include "document/generic_parameter.h"
#include "engine/interface_object.h"
#include "platform/archive/class_record.h"

class CLine2;
class CUG;
class CVisualOb;
class generic_variable;

// Declaration flags that the document reads besides those of io_flags (0x400 there marks a GUI
// link, which the engine never sees).
namespace document_plug_flags {
inline constexpr int kNameable = 0x4;
inline constexpr int kAutomaticFeatureList = 0x800;  // with io_flags::kNoEnginePlug
}  // namespace document_plug_flags

class CPlug2 : public platform::archive::CObject, public generic_parameter {
 public:
  // For class records: the owner and the plug index come from the archive and the module.
  CPlug2() = default;
  CPlug2(CUG* owner, int plugIndex, std::string value);

  CUG* GetOwner() const { return m_owner; }
  void SetOwner(CUG* owner) { m_owner = owner; }
  int GetPlugIndex() const { return m_plugIndex; }
  const InterfaceObject& GetDeclaration() const;

  // The declared properties; plugs that keep their own replace them.
  virtual int GetDirection() const;
  int GetDataType() const override;
  virtual int GetFlags() const;
  std::string GetName() const override;
  std::string GetHint() const override;
  // The bound feature of a GUI-link plug (flag 0x400); null in the base.
  virtual generic_variable* GetFeature() const { return nullptr; }
  // The pass-through twin; null in the base.
  virtual CPlug2* GetTwin() const { return nullptr; }
  // Forgets the twin (the twin is being removed).
  virtual void ClearTwin() {}

  // Completed by the plug classes.
  virtual void OnLoaded() = 0;
  // Code 27: the plug's list changed; 47: the receiver takes the plug's value.
  virtual void ForwardNotice(CPlug2* plug, int code) = 0;
  // Lines whose other end belongs to a module that is not disabled.
  virtual int CountEnabledLines() const = 0;
  // Deletes every line of the plug (each line leaves its other end too).
  virtual void DeleteLines() = 0;
  // Whether the module's box in the structure view draws the plug.
  virtual bool IsShownOnModule() const = 0;

  bool HasFlag(int flag) const { return (GetFlags() & flag) != 0; }
  int GetLineCount() const { return static_cast<int>(m_lines.size()); }
  // Auto-duplicating, without lines, and without a twin that has lines: the module's free
  // spare, which the engine builds no plug for.
  bool IsUnconnectedSpare() const;
  // The plugs whose value text the engine build sends: inputs and parameters without enabled
  // lines, and outputs whose value is the document's.
  bool UsesOwnValue() const;
  // A list plug whose list the module rebuilds: a GUI-link plug with flag 0x800, any other
  // list plug declared with "{AUTO}".
  bool HasAutoList() const;
  // The value as text.
  std::string GetValue() const { return m_value; }
  // The plug's visual in the structure view (256); null in other views.
  CVisualOb* CreateVisual(int viewKind);

 protected:
  void SetPlugIndex(int plugIndex) { m_plugIndex = plugIndex; }
  std::string& Value() { return m_value; }
  std::vector<CLine2*>& Lines() { return m_lines; }
  const std::vector<CLine2*>& Lines() const { return m_lines; }

 private:
  int m_plugIndex = -1;
  CUG* m_owner = nullptr;
  std::string m_value;
  std::vector<CLine2*> m_lines;  // not owned: the container owns its lines
};

// What a plug answers when its declaration is missing: a nameless text input without flags,
// which the engine never builds.
const InterfaceObject& MissingPlugDeclaration();

// Which plug class a declaration makes: a pass-through plug (CPlugIO2) for DR_CONTAINER_IO, a
// nameable plug (CPlugNameable) for flag 4, else a plain CPlug2.
enum class DeclaredPlugKind { plain, nameable, containerIo };
DeclaredPlugKind KindOfDeclaredPlug(const InterfaceObject& declaration);

// Makes the plug of one declaration for its module (CUG::CreatePlug). The plug classes install
// it; without one, modules are made without plugs.
using DeclaredPlugFactory = std::unique_ptr<CPlug2> (*)(CUG& owner, int index, DeclaredPlugKind kind,
                                                        const InterfaceObject& declaration);
void SetDeclaredPlugFactory(DeclaredPlugFactory factory);
DeclaredPlugFactory GetDeclaredPlugFactory();
