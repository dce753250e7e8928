#pragma once
// The widgets that the panel's control objects make by a kind number. A widget needs no screen
// to be made, so a control object made anywhere can list the widget's features as plugs.

class CVisualOb;

// The new widget's visual, owned by the caller, or null for a kind without one (0, and any kind
// not listed). The caller attaches the widget's features through its has_features part.
//   1 a push button (the visual is its window object), 2 the tinted image, 3 the joystick image,
//   4 the feature text label, 5 the feature list entry.
CVisualOb* CreateWidget(int kind);
