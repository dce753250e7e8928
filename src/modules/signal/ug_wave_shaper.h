// The engine half of "WaveShaper" and "WaveShaper2": maps "Signal In" through the curve table
// that the panel fills (modules/signal/curve_table_filler.h), -5 V to +5 V onto entries 0 to
// 512, clamped to the end entries beyond. Each module's table is the application's, named after
// its document, so it outlives engine builds; voice clones read voice 0's.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/ug_control.h"

class ULookup;

class ug_wave_shaper : public ug_control {
 public:
  enum Plug { kSignalIn, kSignalOut, kIgnoreProgramChange };
  static constexpr int kTableSize = 514;

  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_wave_shaper>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void Open() override;
  void HandlePlugState(sample_clock time, connector& from, state_type state) override;
  // Has the document fill the table with the program's curve, then announces the output anew.
  void LoadPatchValue(int program, bool announce) override;

  // Window thread, once the module is made: gets or makes the table (a new one reads 0).
  void AttachCurveTable();
  // "ug_wave_shaper Curve " and the document's address in hex.
  static std::string CurveTableName(const void* document);
  ULookup* GetCurveTable() const { return table_; }

 private:
  void ChooseRoutine(state_type input_state);
  void Shape(int offset, int count);
  void ShapeHeld(int offset, int count);

  ULookup* table_ = nullptr;
  const float* curve_ = nullptr;
};
