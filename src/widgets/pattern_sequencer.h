#pragma once
// What the sequencer panel, its buttons and the pattern-copy dialog ask of a pattern sequencer.
// The sequencer modules answer it; the widgets sit below the modules and know them only so.

#include "widgets/control_mapper.h"

class CUG;

class PatternSequencer : public PatternCommandTarget {
 public:
  // The module itself: its parameters, its panel rectangle, its listeners.
  virtual CUG& GetModule() = 0;
  // -1 while none is current.
  virtual int GetCurrentPattern() const = 0;
  // The source pattern into the targets from first to last.
  virtual void CopyPattern(int from, int first, int last) = 0;

 protected:
  ~PatternSequencer() = default;
};
