// The document and panel half of "GenProg": owns the spectra its engine object records, finds
// the instrument on "Clone", runs the genetic search over that instrument's parameters in
// "Program" mode, and paints the population, the spectra or their difference.
//
// The engine publishes each finished Clone recording before it asks for a refresh; Refresh
// scores and steps once per recording published since the last one and tells the engine to go
// on (notice 3), then repaints.
#pragma once

#include <memory>

#include "modules/analysis/genprog_search.h"
#include "modules/analysis/genprog_spectra.h"
#include "modules/ui/ctl_self_drawing.h"

class SkinInfo;
namespace platform::gfx {
class Dc;
}

class Ctl_GenProg : public Ctl_SelfDrawing {
 public:
  static const platform::archive::ClassRecord kClassRecord;  // "Ctl_GenProg", schema 1
  static constexpr int kModes = 4;  // population, current test, Original, error
  // The panel's layout: 100 rows of bands, the labels from x = 90 on, "<NEXT>" above "<STOP>".
  static constexpr int kSpectrumHeight = 100;
  static constexpr int kLabelX = 90;
  static constexpr int kNextY = 10;
  static constexpr int kStopY = 90;

  explicit Ctl_GenProg(Module_Info* type = nullptr);

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  // Without a line on "Clone": a message box and no engine object. Otherwise the engine object
  // takes the spectra, and in "Program" mode the search starts afresh.
  std::unique_ptr<ug_base> CreateEngineObject() override;
  // Takes the spectra back; the search ends with the engine object.
  void ClearEngineObject() override;
  void Refresh() override;
  Point GetPreferredSize() const override { return {128, 100}; }

  void OnPaint(platform::ui::Window& window, platform::gfx::Dc& dc) override;
  void OnLButtonDown(platform::ui::Window&, unsigned, Point point) override { OnLButtonDown(point); }

  // Draws the display mode into the client area (0, 0) to size, its texts in the skin's "tty"
  // font; without a skin, no texts.
  void Paint(platform::gfx::Dc& dc, Point size, const SkinInfo* skin) const;
  // A click left of the labels selects the band under it, on "<NEXT>" the next display mode;
  // every click repaints.
  void OnLButtonDown(Point point);

  int GetDisplayMode() const { return display_mode_; }
  int GetSelectedBand() const { return selected_band_; }
  const GenProgSearch* GetSearch() const { return search_.get(); }
  GenProgSpectra& GetSpectra() { return spectra_; }

 private:
  void LendSpectra(GenProgSpectra* spectra) const;

  GenProgSpectra spectra_;
  std::unique_ptr<GenProgSearch> search_;
  int scored_ = 0;  // the Clone recordings scored so far
  int display_mode_ = 1;
  int selected_band_ = 128;
};
