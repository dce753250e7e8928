// The document half of "Scope": owns the capture that its engine object writes, lends it while
// the engine object lives, notes which traces have something connected to show, and paints
// the capture (scope_paint.h).
#pragma once

#include <memory>

#include "modules/signal/scope_capture.h"
#include "modules/ui/ctl_self_drawing.h"

class Ctl_Scope : public Ctl_SelfDrawing {
 public:
  static const platform::archive::ClassRecord kClassRecord;  // "Ctl_Scope", schema 1

  explicit Ctl_Scope(Module_Info* type = nullptr);

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  // The frame keeps at least the panel rectangle's size.
  CVisualOb* CreateVisual(int viewKind) override { return CreateThickBorderedVisual(viewKind); }
  // Lends the capture to a ug_scope; the traces shown are those with an enabled line.
  std::unique_ptr<ug_base> CreateEngineObject() override;
  // Takes the capture back before the engine goes.
  void ClearEngineObject() override;
  void OnPaint(platform::ui::Window& window, platform::gfx::Dc& dc) override;
  Point GetPreferredSize() const override { return {10, 10}; }

  const ScopeCapture& GetCapture() const { return capture_; }
  bool ShowsTraceA() const { return show_a_; }
  bool ShowsTraceB() const { return show_b_; }

 private:
  void LendCapture(ScopeCapture* capture) const;

  ScopeCapture capture_;
  bool show_a_ = false;
  bool show_b_ = false;
};
