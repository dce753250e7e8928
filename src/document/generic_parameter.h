#pragma once
// A parameter: any value that an editor, the host or the MIDI map reads and sets by text (a
// plug's value, a control module's value, a module's title, a container's program). It is a
// notifier: value changes are told as code 31, list and editability changes as 37 and 38, and
// its destruction as code 8.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "document/iterator.h"
#include "document/notifier.h"
#include "engine/engine_types.h"

class CVisualOb;
class gp_array;

// Data type codes of parameters: the plug data types (PT_ENUM to PT_FLOAT) and this one.
inline constexpr int kHostedPluginValue = 7;  // a hosted plug-in's parameter, normalised

class generic_parameter : public Notifier {
 public:
  // Tells code 8 to every listener.
  ~generic_parameter() override;

  virtual bool CanBeAutomated() const { return false; }
  virtual bool IsOutput() const { return false; }
  virtual int GetMidiController() const { return -1; }
  virtual int GetMidiNrpn() const { return -1; }
  virtual void SetMidiController(int) {}
  virtual void SetMidiNrpn(int) {}
  // The editor visual for the parameter by its data type, or null; the caller owns it.
  virtual CVisualOb* CreateEditor();
  // List: the value's place in the list's range; double: volts / 10 (not clamped); boolean:
  // 1 for "1"; other types 0.
  virtual float GetValueNormalised() const;
  // Boolean: "1" above 0.5; list: the nearest item value over the range; other types: nothing.
  virtual void SetValueNormalised(float normalised);
  virtual std::string GetUnitsLabel() const = 0;
  // Fills one value per population member: lists with items of the range, doubles with 0 to
  // 10 volts, drawn from the process's 15-bit generator.
  virtual void Randomise(gp_array& values);
  virtual std::unique_ptr<gp_array> NewGpArray(int count);
  virtual bool IsPerProgram() const = 0;
  virtual bool IsNameEditable() const = 0;
  virtual bool IsValueEditable() const = 0;
  virtual std::string GetValueText() const = 0;
  // The text the host shows for a normalised value.
  virtual std::string TextForNormalised(float normalised) const;
  // The text editors show for the current value.
  virtual std::string GetDisplayText() const;
  virtual void SetValueText(const std::string& text) = 0;
  virtual std::string GetName() const = 0;
  virtual void SetName(const std::string& name) = 0;
  virtual int GetDataType() const = 0;
  virtual std::string GetEnumList() const = 0;
  virtual int GetMinimum() const;
  virtual int GetMaximum() const;
  virtual std::string GetHint() const = 0;
  virtual std::string GetFileExtension() const = 0;
  virtual bool IsFileName() const = 0;
  virtual int GetId() const { return 0; }
  // The stamp (NextValueStamp) of the change that made the current value, or 0 for a parameter
  // that keeps none: its notices are as new as they come.
  virtual std::uint64_t GetChangeStamp() const { return 0; }
  // The value with the stamp of the change that made it elsewhere (a host's setParameter): it
  // is taken only when it is newer than the value held.
  virtual void SetValueNormalisedStamped(float normalised, std::uint64_t /*stamp*/) { SetValueNormalised(normalised); }
  // Any thread: the document's value is not the host's. The patch has changed program after the
  // document last did and plays another one, which the host reads then; or the document's own
  // change of program has not reached this parameter yet.
  virtual bool PatchPlaysAnotherProgram() const { return false; }
  // Any thread: the document tells of the patch's program change, which the engine applies at its
  // next block: until then the host reads the document's value of that program, newer than
  // anything it holds of the program left.
  virtual bool TellsProgramBeforeEngine() const { return false; }

  void NotifyValueChanged();          // code 31, extra 0: the host may take it as automation
  void NotifyValueChangedByPatch();   // code 31, extra 1: the value came from the patch
  void NotifyListChanged();           // code 37
  void NotifyEditableChanged();       // code 38

 private:
  // The list value that a normalised value stands for.
  int ListValueForNormalised(float normalised) const;
};

// An object with parameters.
class HasParameters {
 public:
  virtual ~HasParameters() = default;
  // A new iterator over the object's parameters; the caller owns it.
  virtual std::unique_ptr<GenericIterator<generic_parameter>> NewParameterIterator() = 0;

  // The first parameter whose name equals the name (exact comparison) and whose per-program
  // flag equals perProgram; null when none.
  generic_parameter* FindParameter(std::string_view name, bool perProgram);
};

// The width in characters of a drop-down list for the list text: the longest item that a comma
// follows, counted whole, within 2 to 12.
int ComboWidthInChars(std::string_view list);
