// The "GenProg" panel's paint: the picture of the display mode, then the caption and labels.
#include "modules/analysis/ctl_genprog.h"
#include "modules/analysis/genprog_paint.h"
#include "modules/ui/panel_area.h"
#include "platform/gfx/dc.h"
#include "skins/skin_text_style.h"

void Ctl_GenProg::Paint(platform::gfx::Dc& dc, Point size, const SkinInfo& skin) const {
  if (size.x <= 0 || size.y <= 0) return;
  PanelArea area(dc, size);
  area.UsePen(platform::gfx::Rgb(255, 255, 255));
  const char* caption = "";
  switch (display_mode_) {
    case 0:
      // Without a search, as when "Mode" is "1", there is no population to draw; the labels below
      // still appear.
      if (search_ != nullptr) {
        caption = "Progress";
        PaintGenProgPopulation(dc, search_->GetFitness(), search_->GetMemberUnderTest());
      }
      break;
    case 1:
      caption = "Current test";
      PaintGenProgSpectrogram(dc, spectra_, false, selected_band_);
      break;
    case 2:
      caption = "Original";
      PaintGenProgSpectrogram(dc, spectra_, true, selected_band_);
      break;
    // Mode 3, the last before a click wraps back to 0, ends up here.
    default:
      caption = "Error";
      PaintGenProgError(dc, spectra_, selected_band_);
      break;
  }
  SkinTextStyle style(skin, dc, "tty", -1);
  dc.TextOut(50, 2, caption);
  // The label positions are also the limits OnLButtonDown tests: x up to kLabelX picks a band, and
  // right of it y up to kStopY changes the mode, so moving a label moves its click area.
  dc.TextOut(kLabelX, kStopY, "<STOP>");
  dc.TextOut(kLabelX, kNextY, "<NEXT>");
  style.Restore();
}
