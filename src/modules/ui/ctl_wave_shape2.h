// The document half of "WaveShaper2": one formula in x per program (x in volts, the result in
// volts), evaluated for the curve table at x = -5..+5 V over entries 0 to 512. The fill, on the
// audio thread, and the window thread's drawing use evaluators of their own.
#pragma once

#include <string>
#include <string_view>

#include "modules/ui/ctl_wave_shape.h"
#include "widgets/evaluator.h"

// Entry i (0..512) = the formula at (i / 512 - 0.5) x 10 V, x 0.1; a value that is not finite
// gives 0. The module fills from the default formula for a program that holds none.
void FillFormulaTable(Formula& formula, std::string_view text, ULookup& table);

class Ctl_WaveShape2 : public Ctl_WaveShape {
 public:
  static const platform::archive::ClassRecord kClassRecord;  // "Ctl_WaveShape2", schema 1
  static constexpr const char* kDefaultFormula = "5 * sin(x/PI)";

  explicit Ctl_WaveShape2(Module_Info* type = nullptr);

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  // With the thick border.
  CVisualOb* CreateVisual(int viewKind) override { return CreateThickBorderedVisual(viewKind); }
  // The caption and the owner-drawn window, then the formula's edit field.
  void BuildVisual(ModuleFrame& frame) override;
  // An empty live formula takes the default; every program's formula is published; nothing is
  // parsed.
  void OnLoaded() override;
  // An empty live formula gets the default; a formula is published, repainted and sent.
  void OnValueChanged(bool toEngine) override;

  // Window thread: the live formula's value at x volts, for the drawing.
  double EvaluateAt(double x);

  // A press only selects the module: no point is grabbed, so moves and releases change nothing.
  void OnPanelButtonDown(Point point) override;
  // The grid at 0.95 and the formula's curve, one point per pixel column.
  void Paint(platform::gfx::Dc& dc, Point size, const SkinInfo& skin) override;

 protected:
  CurveRecord MakeRecord(const std::string& text) const override { return {text, {}}; }
  void FillFromRecord(const CurveRecord& record, ULookup& table) override;
  // A program never live holds no formula yet; it sounds as a new one would.
  std::string_view FilledText(const CurveRecord& record) const override;

 private:
  Evaluator fill_evaluator_;
  Evaluator drawing_evaluator_;
};
