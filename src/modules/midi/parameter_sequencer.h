// What the panel of a pattern sequencer edits: a cell of the selected drum row ("DB"), a drum
// row selector ("BB"), or one of the sequencer's own values. The values live in the sequencer;
// these parameters read and set them by text or normalised value, and the sequencer tells
// their editors when they change. None is stored per program.
#pragma once

#include <string>

#include "document/generic_parameter.h"

class CPattSeq;

class parameter_sequencer : public generic_parameter {
 public:
  enum Kind { kCell = 0, kRowButton = 1, kValue = 2 };
  // The values of kind kValue.
  enum Type { kBpm, kStepNum, kStepCount, kBar, kPattern, kNote, kVelocity, kModulation, kMode, kBeat, kSlide };

  // kCell: the step of the type (0-15); kRowButton: the drum row of the type (0-16).
  parameter_sequencer(CPattSeq& sequencer, int kind, int type) : sequencer_(sequencer), kind_(kind), type_(type) {}

  int GetKind() const { return kind_; }
  int GetType() const { return type_; }

  // Through the process's visual factory; null without one.
  CVisualOb* CreateEditor() override;
  // A cell: 1 when set; a row button: 1 for the selected row; "BPM" the tempo, "Beat" the beat,
  // "Slide" the current step's slide; others 0.
  float GetValueNormalised() const override;
  // A cell sets above 0.5; a row button selects its row; "BPM" and "Slide" set theirs. Then the
  // parameter's editors are told.
  void SetValueNormalised(float normalised) override;
  std::string GetUnitsLabel() const override { return {}; }
  bool IsPerProgram() const override { return false; }
  bool IsNameEditable() const override { return false; }
  bool IsValueEditable() const override;
  std::string GetValueText() const override;
  // Texts are held to the value's range; a "BPM" text that is no number changes nothing.
  void SetValueText(const std::string& text) override;
  std::string GetName() const override;
  void SetName(const std::string&) override {}
  int GetDataType() const override;
  std::string GetEnumList() const override;
  std::string GetHint() const override { return {}; }
  std::string GetFileExtension() const override { return {}; }
  bool IsFileName() const override { return false; }

 private:
  CPattSeq& sequencer_;
  int kind_;
  int type_;
};
