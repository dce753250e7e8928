#pragma once
// A plug's label on its module's box in the structure view: "-name" for an input, "name-"
// right-aligned for an output, in the plug's data-type colour. It tells the plug where its
// lines attach whenever the box moves.

#include <string>

#include "widgets/text_label.h"

class CPlug2;

class CPlugWnd : public CMyTextLabel {
 public:
  // In the font category "plug", listening to the plug.
  explicit CPlugWnd(CPlug2& plug);
  ~CPlugWnd() override;

  bool WantsMouse() const override { return true; }
  // The text, alignment and colour from the plug.
  void UpdateLabel();
  // A GUI-link plug's label is opaque on a light brown.
  void Open() override;
  // Where lines meet the label, in its own coordinates: beside its outer edge, half way down.
  Point AttachPoint();
  // 8 from the plug lets it go; 36 brings a text colour; 45 stores the attach point in the plug
  // in the view's coordinates (which moves the lines); 46 repaints the plug's lines.
  void OnNotify(Notifier* from, int code, void* extra) override;
  // Swallowed.
  void OnLButtonDown(unsigned, int, int) override {}
  // The hint's first sentence, without its full stop.
  std::string GetToolTipText() override;

  CPlug2* GetPlug() const { return m_plug; }

 private:
  CPlug2* m_plug;  // null once the plug went away
};
