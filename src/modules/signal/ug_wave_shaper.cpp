/*
 * Shapes a signal by reading a table of curve points with linear interpolation. The table is found
 * by a name made from the document's address, so LoadPatchValue, which has the document fill it,
 * and Shape, which reads it through curve_, work on the same memory. ChooseRoutine selects Shape
 * for a streaming input and ShapeHeld, which ends in sleep, for a held one. It is called both when
 * the input changes and when a new curve is loaded.
 */
#include "modules/signal/ug_wave_shaper.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "engine/connector.h"
#include "engine/module_document.h"
#include "engine/ulookup.h"
#include "modules/signal/curve_table_filler.h"
#include "registry/module_class_binding.h"

OV_ENGINE_CLASS(ug_wave_shaper);

void ug_wave_shaper::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(nullptr, "Signal In", DR_IN, PT_AUDIO, "0", "", 1, "");
  declarations.emplace_back(nullptr, "Signal Out", DR_OUT, PT_AUDIO, "", "", 0, "");
  declarations.emplace_back(&IgnoreProgramChangeVariable(), "Ignore Program Change", DR_PARAMETER, PT_BOOL, "0", "",
                            0, "Prevents this control responding to patch changes from 'Patch Select' module");
}

std::string ug_wave_shaper::CurveTableName(const void* document) {
  // Two hex digits for each byte of the address, and one place for the terminator.
  char hex[2 * sizeof(std::uintptr_t) + 1];
  std::snprintf(hex, sizeof hex, "%jx", static_cast<std::uintmax_t>(reinterpret_cast<std::uintptr_t>(document)));
  return std::string("ug_wave_shaper Curve ") + hex;
}

void ug_wave_shaper::AttachCurveTable() {
  ULookup& table = GetLookupTable(CurveTableName(GetDocument()), -1);
  // Only the first caller for a document sizes the table; later ones find it ready and keep its
  // contents. curve_ is taken last, once the storage has its size.
  if (!table.IsReady()) {
    table.SetSize(kTableSize);
    table.SetReady(true);
  }
  table_ = &table;
  curve_ = table.GetData();
}

void ug_wave_shaper::Open() {
  if (HasFlag(ug_flags::kClone)) {
    SetSortOrder(GetSortOrder() - 1);
    // A clone takes over the original's pointers here, so the null test at the end does not send
    // it looking for a table under its own document.
    if (const auto* original = dynamic_cast<const ug_wave_shaper*>(GetOriginal())) {
      table_ = original->table_;
      curve_ = original->curve_;
    }
  }
  ug_control::Open();
  // A module whose panel never attached a table shapes through one of zeros.
  if (table_ == nullptr) AttachCurveTable();
}

void ug_wave_shaper::HandlePlugState(sample_clock time, connector& from, state_type state) {
  // The output follows "Signal In" alone; no other plug changes what it carries.
  if (!Feeds(from, kSignalIn)) return;
  ChooseRoutine(state);
  SetPlugState(kSignalOut, time, state);
}

void ug_wave_shaper::ChooseRoutine(state_type input_state) {
  if (input_state == ST_RUN) {
    SetProcessRoutine(&ug_wave_shaper::Shape);
  } else {
    SetProcessRoutine(&ug_wave_shaper::ShapeHeld);
    ResetSleepCounter();
  }
}

void ug_wave_shaper::LoadPatchValue(int program, bool) {
  auto* filler = dynamic_cast<CurveTableFiller*>(GetDocument());
  if (filler != nullptr && table_ != nullptr) filler->FillLookupTable(*table_, program);
  // Before the module is open only the table is filled. Afterwards a held input needs its routine
  // started again, as it may be asleep, and its output announced, because the same input now gives
  // another level. A streaming input picks up the new curve in its next block.
  if (!HasFlag(ug_flags::kOpen)) return;
  const state_type input = GetPlugState(kSignalIn);
  ChooseRoutine(input);
  if (input != ST_RUN) SetPlugState(kSignalOut, GetSampleClock(), ST_STATIC);
}

void ug_wave_shaper::Shape(int offset, int count) {
  const UPlug* input = GetPlug(kSignalIn);
  const UPlug* output = GetPlug(kSignalOut);
  const float* in = input != nullptr ? input->GetSamplePtr() : nullptr;
  float* out = output != nullptr ? output->GetSamplePtr() : nullptr;
  if (in == nullptr || out == nullptr) return;
  const float* curve = curve_;
  for (int i = offset; i < offset + count; ++i) {
    // An input of 0.1 (1 V) gives 307.2: entry 307 plus a fifth of the way to entry 308.
    const float f = (in[i] + 0.5f) * 512.0f;
    // Written as a negated test so that a NaN also lands on entry 0 and never reaches the
    // conversion to int.
    if (!(f >= 0.0f)) {
      out[i] = curve[0];
    } else if (f >= 512.0f) {
      // With 512 and above handled here, g is at most 511 below and g + 1 stays within the curve.
      out[i] = curve[512];
    } else {
      const int g = static_cast<int>(f);
      const float r = f - static_cast<float>(g);
      out[i] = curve[g] + (curve[g + 1] - curve[g]) * r;
    }
  }
}

void ug_wave_shaper::ShapeHeld(int offset, int count) {
  Shape(offset, count);
  samples_until_sleep_ -= count;
  if (samples_until_sleep_ <= 0) SetProcessRoutine(&ug_base::SleepRoutine);
}
