#pragma once
// The visual of a connection line in the structure view: a polyline routed from the output
// plug's position to the input plug's, coloured by the output's data type (red on a feedback
// path), that follows the plugs when they move. Selection, rect and menus go to the line.

#include "gui/multi_line.h"

class CLine2;

class CLineWnd : public MultiLine {
 public:
  explicit CLineWnd(CLine2& line);

  // Listens to the line and routes it.
  void Open() override;
  bool WantsMouse() const override { return true; }
  // 35 from the line routes it again (a plug moved).
  void OnNotify(Notifier* from, int code, void* extra) override;
  void Draw(platform::gfx::Dc& dc) override;

  // Straight when the output lies more than 20 pixels left of the input, else out 10 to the
  // right, across, and in from 10 to the left; no points when an end is missing.
  void RouteLine();

 private:
  CLine2* Line() const;
};
