// What a wave shaper's engine module finds on its document: the panel fills the shared curve
// table with a program's curve (514 entries, entry i the output for the input i/512 - 0.5).
#pragma once

class ULookup;

class CurveTableFiller {
 public:
  // Audio thread (or the window thread while no engine runs). program -1: the live one. Never
  // allocates or locks; a curve equal to the last one filled leaves the table alone.
  virtual void FillLookupTable(ULookup& table, int program) = 0;

 protected:
  ~CurveTableFiller() = default;
};
