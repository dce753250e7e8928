#pragma once
// A parameter that keeps one value per program (the control modules): the chunks and the
// program copy reach each program's value through it.

#include <string>

class PerProgramValues {
 public:
  // "%d" for integers, the text, or a float with 3, 2 or 1 decimals.
  virtual std::string GetPatchValueText(int program) const = 0;
  // The text a chunk stores: one that reads back as exactly the value kept.
  virtual std::string GetPatchStoredText(int program) const { return GetPatchValueText(program); }
  // A program outside the module's values is ignored.
  virtual void SetPatchValueText(int program, const std::string& text) = 0;
  // A chunk's value: a change made now, also where it equals what the program stores.
  virtual void RestorePatchValueText(int program, const std::string& text) { SetPatchValueText(program, text); }
  // The current program's value to the programs first to last.
  virtual void CopyPatchToRange(int first, int last) = 0;

 protected:
  ~PerProgramValues() = default;
};
