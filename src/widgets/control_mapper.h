#pragma once
// What a skinned bitmap control drives: it hands its value (0 to 1) to a mapper and asks the
// mapper for the value to show and for its tip. A mapper turns the value into a parameter's
// normalised value, a step through or a pick from a list parameter, or an action of the module
// that holds the control (programs, program files, pattern commands).
//
// The control owns its mapper and gives it a back pointer in its constructor.

#include <optional>
#include <string>

#include "document/param_watcher.h"

class CMyBmpCtrl;
class CUG;
class CVisualOb;

class control_mapper {
 public:
  control_mapper() = default;
  control_mapper(const control_mapper&) = delete;
  control_mapper& operator=(const control_mapper&) = delete;
  virtual ~control_mapper() = default;
};

class control_mapper_bmc : public control_mapper {
 public:
  virtual void SetValue(float value) = 0;
  virtual float GetValue() { return 0.0f; }
  // A menu command that the control's window received.
  virtual void OnMenuCommand(int, int) {}
  virtual std::string GetCaption() { return {}; }

  void SetControl(CMyBmpCtrl* control) { m_control = control; }
  CMyBmpCtrl* GetControl() const { return m_control; }

 private:
  CMyBmpCtrl* m_control = nullptr;
};

// The parameter's normalised value; the control follows the parameter.
class control_mapper_bmc_param final : public control_mapper_bmc, public ParamWatcher {
 public:
  explicit control_mapper_bmc_param(generic_parameter* parameter) { SetParameter(parameter); }
  void SetValue(float value) override;
  float GetValue() override;
  std::string GetCaption() override;
  void OnValueChanged() override;
};

// A list parameter: mode 0 steps to the previous entry, 1 to the next, 3 maps 0..1 over the
// list's range; with an entry text the control picks that entry and shows whether it is chosen.
class control_mapper_bmc_enum final : public control_mapper_bmc, public ParamWatcher {
 public:
  static constexpr int kPrevious = 0;
  static constexpr int kNext = 1;
  static constexpr int kRange = 3;

  control_mapper_bmc_enum(generic_parameter* parameter, int mode, std::string entry = {});
  void SetValue(float value) override;
  float GetValue() override;
  std::string GetCaption() override;
  void OnValueChanged() override;

 private:
  float RangeValue() const;
  // The entry before or after the current value; none for an empty list.
  std::optional<int> Step(int current) const;

  int m_mode;
  std::string m_entry;
};

// What an action mapper asks of a pattern sequencer (the sequencer module answers it).
class PatternCommandTarget {
 public:
  virtual void OnPatternMenuCommand(int viewKind, int commandId) = 0;
  virtual void ClearPattern(bool refresh) = 0;
  virtual void ShowPatternCopyDialog() = 0;

 protected:
  ~PatternCommandTarget() = default;
};

// An action of the module on release (value exactly 0).
class control_mapper_bmc_menu final : public control_mapper_bmc {
 public:
  enum Kind {
    kProgramNameMenu = 0,
    kProgramMenu = 1,
    kFileMenu = 2,
    kPreviousProgram = 3,
    kNextProgram = 4,
    kClearPattern = 5,
    kCopyPattern = 6,
    kCopyPrograms = 7,
  };
  static constexpr int kProgramNameCommand = 34921;

  // The third value is not used.
  control_mapper_bmc_menu(int kind, CUG* module, int, PatternCommandTarget* sequencer);
  void SetValue(float value) override;
  float GetValue() override { return 0.0f; }
  void OnMenuCommand(int viewKind, int commandId) override;
  std::string GetCaption() override { return {}; }

  // The text button that shows the file menu.
  void SetTextButton(CVisualOb* button) { m_textButton = button; }

 private:
  void ShowFileMenu();
  // "Program" by the step, held to 0 .. its maximum.
  void StepProgram(int step);

  CVisualOb* m_textButton = nullptr;
  CUG* m_module;
  PatternCommandTarget* m_sequencer;
  int m_kind;
};
