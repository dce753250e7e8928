#pragma once
// A module's connection point in the document: a direction, a data type, a name and a value
// text, and the connection lines (CLine2) attached to it. A plug is also a parameter, so that
// panels and property windows edit its value.
//
// Every declared property (direction, data type, name, description, flags, list text) comes
// from the owner's declaration for the plug index. A plug whose declaration is missing (its
// module's type is not in this build, or the index lies outside the type's declarations)
// answers from a placeholder declaration, so that asking never fails.
//
// The subclasses: CPlugNameable (a name of its own), CPlugIO2 (a pass-through plug of a
// container wall, twinned with a plug on the other side), CPlugControled (a plug of the
// "Control Plugs" module bound to a GUI variable), and the feature plugs (plug_feature.h).

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "document/generic_parameter.h"
#include "document/geometry.h"
#include "engine/interface_object.h"
#include "platform/archive/class_record.h"

class CLine2;
class CUG;
class CVisualOb;
class UPlug;
class generic_control;
class generic_variable;

// Declaration flags that the document reads besides those of io_flags (0x400 there marks a GUI
// link, which the engine never sees).
namespace document_plug_flags {
inline constexpr int kStopsProgramChange = 0x2;
inline constexpr int kNameable = 0x4;
inline constexpr int kFileName = 0x10;
inline constexpr int kHiddenOnModule = 0x100;
inline constexpr int kAutomaticFeatureList = 0x800;  // with io_flags::kNoEnginePlug
inline constexpr int kShownUnlessPlugsHidden = 0x1000;
inline constexpr int kNotOnModule = 0x2000;
inline constexpr int kAcceptsAnyList = 0x4000;
// What a pass-through plug adds to its declaring plug's flags.
inline constexpr int kPassThrough = 0x4C;
}  // namespace document_plug_flags

// Plug notices passed along lines (ForwardNotice).
namespace plug_notice {
inline constexpr int kListChanged = 27;
inline constexpr int kTakeValue = 47;
}  // namespace plug_notice

class CPlug2 : public platform::archive::CObject, public generic_parameter {
 public:
  static const platform::archive::ClassRecord kClassRecord;

  // For class records: the owner and the plug index come from the archive and the module.
  CPlug2() = default;
  CPlug2(CUG* owner, int plugIndex, std::string value);
  // Deletes the lines; the listeners then hear code 8.
  ~CPlug2() override;

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  // The plug index (16-bit), the value and, above version 35, the line list.
  void Serialize(platform::archive::Archive& ar) override;

  CUG* GetOwner() const { return m_owner; }
  void SetOwner(CUG* owner) { m_owner = owner; }
  int GetPlugIndex() const { return m_plugIndex; }
  const InterfaceObject& GetDeclaration() const;

  // ---- The plug's own virtual operations.
  // The feature behind a GUI-link plug and the control that links to it; null in the base.
  virtual generic_variable* GetFeature() const { return nullptr; }
  virtual generic_control* GetFeatureControl() const { return nullptr; }
  // A fresh plug for the same declaration on the same module (the new spare).
  virtual std::unique_ptr<CPlug2> CreateDuplicate() const;
  // The pass-through twin; null in the base.
  virtual CPlug2* GetTwin() const { return nullptr; }
  // Forgets the twin (the twin is being removed).
  virtual void ClearTwin() {}
  virtual int GetDirection() const;
  // Of the declaring plug's list text.
  virtual int GetListMinimum() const;
  virtual int GetListMaximum() const;
  virtual std::array<double, 4> GetRange() const;
  int GetDataType() const override;
  std::string GetHint() const override;
  // Once, after the module was read or pasted: a GUI link links its feature.
  virtual void OnLoaded();
  // Code 27: the plug's list changed; 47: the receiver takes the plug's value. An input passes
  // it to the plugs its lines come from; an output tells its module.
  virtual void ForwardNotice(CPlug2* plug, int code);
  // The plug of a real module that stands behind this one: the plug itself in the base.
  virtual const CPlug2* GetDeclaringPlug() const { return this; }
  // Called by the line's constructor for both ends.
  virtual void AddLine(CLine2* line);
  // Nothing when the line is not the plug's; the owner hears OnLineRemoved.
  virtual void RemoveLine(CLine2* line);
  virtual int GetFlags() const;

  // ---- The parameter face.
  std::string GetUnitsLabel() const override;
  bool IsPerProgram() const override { return false; }
  bool IsNameEditable() const override;
  bool IsValueEditable() const override;
  // Through the feature when there is one, else the stored text.
  std::string GetValueText() const override;
  // SetValue; without lines the value also goes to the feature; the listeners hear code 31.
  void SetValueText(const std::string& text) override;
  std::string GetName() const override;
  // GetName() == name without copying the name: plugs are looked up by name on the audio thread.
  virtual bool HasName(std::string_view name) const;
  void SetName(const std::string&) override {}
  std::string GetEnumList() const override;
  std::string GetFileExtension() const override;
  bool IsFileName() const override { return HasFlag(document_plug_flags::kFileName); }

  // ---- Connections.
  // Checks the connection rules in order and, when they pass, has the owner's container make
  // the line; a refusal shows its message and gives null.
  CLine2* ConnectTo(CPlug2* other);
  // A plain output takes any number of lines, a plain input one unless it carries MIDI or
  // audio; a GUI-link plug swaps the roles.
  bool CanTakeLine() const;
  bool IsConnectedTo(const CPlug2* other) const;
  // The plug at the other end of the first line; null without lines.
  CPlug2* GetConnectedPlug() const;
  // Lines whose other end belongs to a module that is not disabled.
  int CountEnabledLines() const;
  // Deletes every line of the plug (each line leaves its other end too).
  void DeleteLines();
  // For every line of the other plug, connects the plug at its other end to this one.
  void CopyConnectionsFrom(const CPlug2& other);
  // Attaches the control of the output end of the first line to the feature of its input end.
  void LinkFeature();
  const std::vector<CLine2*>& GetLines() const { return m_lines; }
  int GetLineCount() const { return static_cast<int>(m_lines.size()); }
  // Tells the listeners of every line.
  void NotifyLines(int code, void* extra = nullptr);

  bool HasFlag(int flag) const { return (GetFlags() & flag) != 0; }
  // Auto-duplicating, without lines, and without a twin that has lines: the module's free
  // spare, which the engine builds no plug for.
  bool IsUnconnectedSpare() const;
  // The plugs whose value text the engine build sends: inputs and parameters without enabled
  // lines, and outputs whose value is the document's.
  bool UsesOwnValue() const;
  // Whether the module's box in the structure view draws the plug.
  bool IsShownOnModule() const;
  // A list plug whose list the module rebuilds: a GUI-link plug with flag 0x800, any other
  // list plug declared with "{AUTO}".
  bool HasAutoList() const;

  // ---- Value.
  // The bound variable's value when there is one, else the stored text.
  std::string GetValue() const;
  // A different text is stored, pushed into the bound variable, told to the owner and marks
  // the document modified.
  void SetValue(const std::string& value);
  // The stored text into the bound variable, or into the feature, whichever of the five value
  // types it holds.
  void PushValueToVariable(bool silently = false);
  void PushValueToFeature(bool silently);
  UPlug* GetEnginePlug() const;

  // ---- Reading. The lines an archive lists for the plug are only noted: the container that
  // holds them binds the lines whose ends agree (CContainer::Serialize), so that nothing read
  // from a damaged archive points at an object that another owner deletes.
  const std::vector<CLine2*>& GetLoadedLines() const { return m_loadedLines; }
  void ForgetLoadedLines() { m_loadedLines.clear(); }
  // Appends the line without telling anybody (reading only).
  void BindLoadedLine(CLine2* line);

  bool IsHidden() const { return m_hidden; }
  void SetHidden(bool hidden) { m_hidden = hidden; }
  Point GetPosition() const { return m_position; }
  // Tells the lines' listeners code 35.
  void SetPosition(int x, int y);
  // The plug's visual in the structure view (256); null in other views.
  CVisualOb* CreateVisual(int viewKind);
  // COLORREF (0x00BBGGRR) of plugs and lines of a data type.
  static std::uint32_t GetDataTypeColour(int dataType, bool highlighted);

 protected:
  void SetPlugIndex(int plugIndex) { m_plugIndex = plugIndex; }
  std::string& StoredValue() { return m_value; }
  const std::string& StoredValue() const { return m_value; }
  generic_variable* GetBoundVariable() const { return m_variable.get(); }
  void SetBoundVariable(std::unique_ptr<generic_variable> variable);
  void MarkDocumentModified();

 private:
  void TakeConnectedValue();
  void DuplicateAsSpare(CLine2* line);

  bool m_hidden = false;
  Point m_position{};
  int m_plugIndex = -1;
  CUG* m_owner = nullptr;
  std::unique_ptr<generic_variable> m_variable;
  std::string m_value;
  std::vector<CLine2*> m_lines;  // not owned: the container owns its lines
  std::vector<CLine2*> m_loadedLines;
};

// What a plug answers when its declaration is missing: a nameless text input without flags,
// which the engine never builds.
const InterfaceObject& MissingPlugDeclaration();

// The connection messages, exactly as the user sees them.
namespace connect_message {
inline constexpr const char* kSameDirection =
    "Can't connect. An output must go to an input (plugs on the left = Inputs, right = Outputs";
inline constexpr const char* kDifferentDataTypes =
    "Can't connect different plug types (eg you can't connect a voltage p_to a filename)";
inline constexpr const char* kFeatureLinkMismatch = "Can't connect different plug types";
inline constexpr const char* kOneOutput = "This type of plug accepts only one output";
inline constexpr const char* kOneInput = "This type of plug accepts only one input";
inline constexpr const char* kIncompatibleChoices = "The choices in this listbox are not compatible with that plug";
inline constexpr const char* kWrongListbox = "This is the wrong type of listbox";
inline constexpr const char* kAlreadyConnected = "These two plugs are already connected";
}  // namespace connect_message
