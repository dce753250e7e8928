// The document half of "Multistage Env": one envelope text per program (see
// modules/ui/envelope_points.h), the points parsed from the live program's text with a current
// and a sustain point, and the segment tables handed to the engine modules (each module holds
// one by its users count; see engine/published_records.h). Notice 7 tells them a new table
// waits. The panel's paint (ctl_env_edit_panel.cpp) and its mouse, keys, menu and idle calls
// (ctl_env_edit_input.cpp) take the owner-drawn window's client size; the view (span, offset)
// and the drag in progress are not stored.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "modules/signal/envelope_segments.h"
#include "modules/ui/ctl_self_drawing.h"
#include "modules/ui/envelope_points.h"

namespace platform::gfx {
class Dc;
}
class ContextMenu;
class SkinInfo;

class Ctl_Env_Edit : public Ctl_SelfDrawing, public SegmentTableSource {
 public:
  static const platform::archive::ClassRecord kClassRecord;  // "Ctl_Env_Edit", schema 1
  static constexpr const char* kDefaultText = "(0.1,1.0)S(0.4,0.8)(1.0,0.0)";

  // Menu commands of the panel.
  enum Command { kDelSegment = 34985, kInsSegment = 34986, kSustainSeg = 34987 };

  explicit Ctl_Env_Edit(Module_Info* type = nullptr);

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  // With the thick border.
  CVisualOb* CreateVisual(int viewKind) override { return CreateThickBorderedVisual(viewKind); }
  // The caption and the owner-drawn window, then a row of the current segment's position, "T"
  // and its rate, "L" and its level, each an edit of its parameter.
  void BuildVisual(ModuleFrame& frame) override;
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
  // Whether "Ins Segment" is offered: a current point, and room for one more in a text.
  bool CanInsert() const;

  // A click gives the window the keys: Tab and the arrows edit the points.
  bool TakesKeys() const override { return true; }

  // ---- hasOwnerDrawn: the window's messages to the panel below, at its client size.
  void OnLButtonDown(platform::ui::Window& window, unsigned flags, Point point) override;
  void OnLButtonUp(platform::ui::Window& window, unsigned flags, Point point) override;
  void OnMouseMove(platform::ui::Window& window, unsigned flags, Point point) override;
  void OnKeyDown(platform::ui::Window& window, unsigned key, unsigned repeat, unsigned flags) override;
  // The panel with the window's child visuals painted under the zoom icons.
  void OnPaint(platform::ui::Window& window, platform::gfx::Dc& dc) override;
  void BuildContextMenu(platform::ui::Window& window, ContextMenu& menu, int x, int y) override;
  using CDocOb::BuildContextMenu;

  // ---- The panel (window coordinates; size is the owner-drawn window's client)
  Point GetPreferredSize() const override { return {100, 50}; }
  // Grid, time ruler, level labels, the envelope and the zoom icons at (w - 25, 1), drawing
  // nowhere outside the panel area; a window under 2 pixels either way gets nothing.
  // children: a visual whose child visuals are painted before the icons.
  void Paint(platform::gfx::Dc& dc, Point size, const SkinInfo& skin, CVisualOb* children = nullptr) const;
  // The mouse, keys and menu of the owner-drawn window; a window under 2 pixels either way
  // ignores them. A press on a point starts a drag, on the zoom icons idle zooming; a press
  // elsewhere pans on the moves.
  void OnPanelButtonDown(Point point, Point size);
  // captured: the window holds the mouse capture (moves without it change nothing).
  void OnPanelMouseMove(Point point, Point size, bool captured);
  // Ends zooming and edge moves; a drag writes the text.
  void OnPanelButtonUp();
  // Auto-repeats (bit 14 of the flags) are ignored. Tab, Shift+Tab and Ctrl+Tab change the
  // current point; arrows move it by a pixel and write the text.
  void OnPanelKeyDown(unsigned key, unsigned flags, Point size);
  // Only over a point, which becomes current: "Del Segment" (not on the last), "Ins Segment"
  // (not at the most points a text gives), "Sustain Seg" (checked on the sustain point).
  void BuildPanelMenu(ContextMenu& menu, Point point, Point size);
  // Zooming and edge moves; stops once none of this module's windows holds the capture.
  bool OnIdle() override;
  // The point under a window point, or -1.
  int HitTest(Point point, Point size) const;
  float GetSpan() const { return span_; }
  float GetOffset() const { return offset_; }

 private:
  void Parse();
  void NotifySegmentParameters();
  void SelectTyped(double position);
  void SetCurrentRate(double seconds);
  void SetCurrentLevel(double volts);
  void SetView(float span, float offset);
  void SelectAndShow(int index);
  int LastPoint() const { return static_cast<int>(envelope_.points.size()) - 1; }

  // The view and the drag in progress; not stored.
  float span_ = 3.0f;    // seconds across the window
  float offset_ = 0.0f;  // seconds added to every time before drawing
  int idle_mode_ = 0;    // 0 none, 1 zooming out, 2 zooming in, 3 moving left, 4 moving right
  Point last_mouse_{0, 0};
  float drag_step_ = 0.0f;
  bool dragging_ = false;
  // Inside a press on the zoom icons: the window takes the capture only after it.
  bool pressing_ = false;
  Point window_{0, 0};  // the client size the last press, move or key came with

  EnvelopePoints envelope_;
  int current_ = -1;
  SegmentTableRecords tables_;
  std::vector<generic_parameter*> segment_parameters_;  // "Cur Segment", "Segment Rate", "Segment Level"
};
