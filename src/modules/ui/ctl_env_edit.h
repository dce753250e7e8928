// The document half of "Multistage Env": one envelope text per program (see
// modules/ui/envelope_points.h), the points parsed from the live program's text with a current
// and a sustain point, and the segment tables handed to the engine modules (each module holds
// one by its users count; see engine/published_records.h). Notice 7 tells them a new table
// waits. The panel drawing and mouse handling live with the panel; this holds what they edit.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "modules/signal/envelope_segments.h"
#include "modules/ui/ctl_self_drawing.h"
#include "modules/ui/envelope_points.h"

class Ctl_Env_Edit : public Ctl_SelfDrawing, public SegmentTableSource {
 public:
  static const platform::archive::ClassRecord kClassRecord;  // "Ctl_Env_Edit", schema 1
  static constexpr const char* kDefaultText = "(0.1,1.0)S(0.4,0.8)(1.0,0.0)";

  // Menu commands of the panel.
  enum Command { kDelSegment = 34985, kInsSegment = 34986, kSustainSeg = 34987 };

  explicit Ctl_Env_Edit(Module_Info* type = nullptr);

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  // Then the live program's text is parsed.
  void OnLoaded() override;
  // kDelSegment (not on the last point), kInsSegment, kSustainSeg: each writes the text, which
  // sends the new table; other commands go to the module.
  void OnMenuCommand(int viewKind, int commandId) override;
  // Then the table goes to the new engine object.
  std::unique_ptr<ug_base> CreateEngineObject() override;
  // A text is parsed (an empty one first gets the default, quietly); then the control's notice
  // and a repaint.
  void OnValueChanged(bool toEngine) override;
  // Publishes the table of the points and posts notice 7; nothing without an engine object.
  void SendValueToEngine() override;
  // The new program's envelope is parsed and sent.
  void OnProgramChange(int program) override;

  // SegmentTableSource
  SegmentTableRecords& GetSegmentTables() override { return tables_; }

  // ---- What the panel shows and edits
  const std::vector<EnvelopePoint>& GetPoints() const { return envelope_.points; }
  int GetCurrentPoint() const { return current_; }  // -1: none
  int GetSustainPoint() const { return envelope_.sustain; }
  // A point of the list becomes current (an index outside it changes nothing); the segment
  // parameters are told.
  void SelectPoint(int index);
  // Moves the current point by dt seconds and dl levels down (a drag's pixels turned into
  // units): the level stays in -1..1 (the last point at 0), the time between its neighbours'
  // (0 before the first, 999 after the last). Does not write the text.
  void MoveCurrentPoint(float dt, float dl);
  // The points as the live program's text (parsed again and sent when it changed).
  void WriteText();
  // Whether "Del Segment" is offered: a current point that is not the last.
  bool CanDeleteCurrent() const;

 private:
  void Parse();
  void NotifySegmentParameters();
  void SetCurrentRate(double seconds);
  void SetCurrentLevel(double volts);
  int LastPoint() const { return static_cast<int>(envelope_.points.size()) - 1; }

  EnvelopePoints envelope_;
  int current_ = -1;
  SegmentTableRecords tables_;
  std::vector<generic_parameter*> segment_parameters_;  // "Cur Segment", "Segment Rate", "Segment Level"
};
