#pragma once
// The panel of the two pattern sequencers: not a module box but a grid of the editors of the
// sequencer's own parameters, a few labels and the "Clear" and "Copy" buttons. Row 0 holds the
// tempo, bar, mode, pattern and step count; row 1 the step sequencer's step values or the drum
// sequencer's 17 row selectors; row 2 a drum row's 16 step cells. Every child is temporary and
// made again at each Open; the editors follow their parameters themselves.

#include "gui/layout_groups.h"

class PatternSequencer;

class ctl_step_seq : public CGroup {
 public:
  // The sequencer outlives the panel.
  ctl_step_seq(PatternSequencer& sequencer, bool drums);
  ~ctl_step_seq() override;

  // Builds the layout at the sequencer's stored corner for this view kind, at its preferred
  // size, then opens.
  void Open() override;
  // Also stored in the sequencer for this view kind.
  void SetRect(const Rect& rect) override;

 private:
  void BuildHeader(CGroup& header);
  void BuildSteps(CGroup& middle);
  void BuildDrums(CGroup& middle, CGroup& cells);

  PatternSequencer& m_sequencer;
  bool m_drums;
};
