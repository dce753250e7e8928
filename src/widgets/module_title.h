#pragma once
// The caption of a module's box: a label that follows the module's name, selection (in the
// structure view), disabled mark and container state, with a small icon at its right end.

#include "widgets/text_label.h"

class CUG;
struct ModuleTitleStyle;

class CUGWndTitle : public CMyTextLabel {
 public:
  // An empty opaque label that listens to the module.
  explicit CUGWndTitle(CUG& module);
  // Stops listening: every entry of it, so that no later notice finds it.
  ~CUGWndTitle() override;

  // The disabled mark (label flag 2).
  void SetStateIcon(bool shown) { SetLabelFlag(label_flags::kStateIcon, shown); }
  // An icon of the library's art, 0 for none; drawn when no mark is.
  void SetCaptionIcon(int id);
  int GetCaptionIcon() const { return m_captionIcon; }

  // Shows the module's selection at once.
  void Open() override;
  // 9 the selection (structure view only), 19 the disabled flag, 44 the container's state; a
  // module going away is let go of.
  void OnNotify(Notifier* from, int code, void* extra) override;
  void Draw(platform::gfx::Dc& dc) override;
  // The label's, at least 6 wide, and an icon wider when one shows.
  Point GetPreferredSize() override;

 private:
  void StopListening();

  int m_captionIcon = 0;
  CUG* m_module;
};

// The caption the module's box shows in its view, as the style says; the caller owns it.
CUGWndTitle* MakeModuleTitle(CUG& module, const ModuleTitleStyle& style);
// The label "   ", transparent and centred, that stands in for a hidden caption; the caller
// owns it.
CMyTextLabel* MakeBlankLabel();
