// A plug declaration: a module type describes each of its plugs once, in DeclarePlugs, and the
// engine, the document side and the registry build their plugs from the same declarations.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <type_traits>

#include "engine/engine_types.h"

class BaseInputArray;
class USampBlock;
class midi_input;
class midi_output;

class InterfaceObject {
 public:
  // variable: the module's member holding the plug's value, whose type must suit the data type:
  // short (PT_ENUM), std::string (PT_TEXT), midi_input (PT_MIDI input) or midi_output (other
  // PT_MIDI), double, bool, float, USampBlock* (PT_AUDIO), a BaseInputArray for a multi-input
  // (flag 0x80), an int dummy for a value the module does not use, or null. A variable of the
  // wrong type is a programming error (std::invalid_argument).
  // buffer_member: the module's float* that receives the plug's sample data at Open, or null.
  template <class Variable>
  InterfaceObject(Variable* variable, std::string name, plug_direction direction,
                  plug_datatype datatype, std::string default_text, std::string list_text,
                  int flags, std::string description, float** buffer_member = nullptr)
      : InterfaceObject(Erase(variable), VariableKindOf<Variable>(), std::move(name),
                        direction, datatype, std::move(default_text), std::move(list_text), flags,
                        std::move(description), buffer_member) {}
  InterfaceObject(std::nullptr_t, std::string name, plug_direction direction, plug_datatype datatype,
                  std::string default_text, std::string list_text, int flags,
                  std::string description, float** buffer_member = nullptr);

  plug_datatype GetDatatype() const { return datatype_; }
  plug_direction GetDirection() const { return direction_; }
  const std::string& GetName() const { return name_; }
  const std::string& GetDefault() const { return default_; }
  const std::string& GetList() const { return list_; }
  std::string GetDescription() const { return description_; }
  void* GetVariable() const { return variable_; }
  float** GetBufferMember() const { return buffer_member_; }
  int GetFlags() const { return flags_; }
  // A spare declaration stands for any number of plugs, one per connected copy.
  bool IsSpare() const { return (flags_ & (io_flags::kAutoDuplicate | io_flags::kSpare)) != 0; }
  bool TakesPartInPolyphony() const { return (flags_ & io_flags::kNotPolyphonic) == 0; }

  // The four range numbers of the list text, or 100, 0, 10, 0 when it is not four items.
  std::array<double, 4> GetRange() const;

 private:
  enum class VariableKind { kNone, kShort, kText, kMidiInput, kMidiOutput, kDouble, kBool, kFloat,
                            kBlockHolder, kInputArray, kIntDummy };

  template <class Variable>
  static constexpr VariableKind VariableKindOf() {
    using T = Variable;
    if constexpr (std::is_same_v<T, short>) return VariableKind::kShort;
    else if constexpr (std::is_same_v<T, std::string>) return VariableKind::kText;
    else if constexpr (std::is_same_v<T, midi_input>) return VariableKind::kMidiInput;
    else if constexpr (std::is_same_v<T, midi_output>) return VariableKind::kMidiOutput;
    else if constexpr (std::is_same_v<T, double>) return VariableKind::kDouble;
    else if constexpr (std::is_same_v<T, bool>) return VariableKind::kBool;
    else if constexpr (std::is_same_v<T, float>) return VariableKind::kFloat;
    else if constexpr (std::is_same_v<T, USampBlock*>) return VariableKind::kBlockHolder;
    else if constexpr (std::is_base_of_v<BaseInputArray, T>) return VariableKind::kInputArray;
    else if constexpr (std::is_same_v<T, int>) return VariableKind::kIntDummy;
    else static_assert(sizeof(T) == 0, "no plug data type keeps its value in this type");
  }

  // An input array is kept as a pointer to its base, so that plugs can reach it through void*.
  template <class Variable>
  static void* Erase(Variable* variable) {
    if constexpr (std::is_base_of_v<BaseInputArray, Variable>) {
      return static_cast<BaseInputArray*>(variable);
    } else {
      return variable;
    }
  }

  InterfaceObject(void* variable, VariableKind kind, std::string name, plug_direction direction,
                  plug_datatype datatype, std::string default_text, std::string list_text,
                  int flags, std::string description, float** buffer_member);
  static bool Suits(VariableKind kind, plug_direction direction, plug_datatype datatype, int flags);

  void* variable_;
  plug_datatype datatype_;
  float** buffer_member_;
  plug_direction direction_;
  std::string description_;
  std::string name_;
  std::string default_;
  std::string list_;
  int flags_;
};
