// The document half of "Scope": owns the capture that its engine object writes, lends it while
// the engine object lives, notes which traces have something connected to show, and paints
// the grid, the volt labels and the traces from the capture.
#pragma once

#include <memory>

#include "modules/signal/scope_capture.h"
#include "modules/ui/ctl_self_drawing.h"

namespace platform::gfx {
class Dc;
}
class SkinInfo;

class Ctl_Scope : public Ctl_SelfDrawing {
 public:
  static const platform::archive::ClassRecord kClassRecord;  // "Ctl_Scope", schema 1

  explicit Ctl_Scope(Module_Info* type = nullptr);

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  // The frame keeps at least the panel rectangle's size.
  CVisualOb* CreateVisual(int viewKind) override;
  // Lends the capture to a ug_scope; the traces shown are those with an enabled line.
  std::unique_ptr<ug_base> CreateEngineObject() override;
  // Takes the capture back before the engine goes.
  void ClearEngineObject() override;
  void OnPaint(platform::ui::Window& window, platform::gfx::Dc& dc) override;
  Point GetPreferredSize() const override { return {10, 10}; }

  // Paints the panel area (0, 0) to size: a cross with a tick per volt (every 4 volts below 50
  // pixels), above 30 pixels the labels and the error text in the skin's "tty" font (none
  // without a skin), then the traces shown. Each sample is read once; a trace may mix two
  // captures.
  void Paint(platform::gfx::Dc& dc, Point size, const SkinInfo* skin) const;

  const ScopeCapture& GetCapture() const { return capture_; }
  bool ShowsTraceA() const { return show_a_; }
  bool ShowsTraceB() const { return show_b_; }

 private:
  void LendCapture(ScopeCapture* capture) const;

  ScopeCapture capture_;
  bool show_a_ = false;
  bool show_b_ = false;
};
