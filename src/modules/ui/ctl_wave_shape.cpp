/*
 * Keeps one curve text per program and passes the curves to the engine's lookup table as parsed
 * records. Changes of text or program go through PublishPrograms, and FillLookupTable works from
 * the records instead of the document's texts. points_ is the panel's parsed copy of the current
 * program's curve, which MovePoint edits and writes back as text.
 */
#include "modules/ui/ctl_wave_shape.h"

#include <algorithm>

#include "modules/signal/ug_wave_shaper.h"
#include "registry/module_class_binding.h"

const platform::archive::ClassRecord Ctl_WaveShape::kClassRecord =
    platform::archive::ClassRecord::For<Ctl_WaveShape>("Ctl_WaveShape", 1);

OV_DOCUMENT_CLASS(Ctl_WaveShape);

Ctl_WaveShape::Ctl_WaveShape(Module_Info* type) : Ctl_SelfDrawing(type), points_(IdentityCurvePoints()) {
  SetDatatype(kText);
  OnValueChanged(false);
}

// Gives back the record that FillLookupTable keeps between fills.
Ctl_WaveShape::~Ctl_WaveShape() { CurveRecords::Release(last_filled_); }

void Ctl_WaveShape::OnLoaded() {
  Ctl_SelfDrawing::OnLoaded();
  ParseCurveText(GetPatchValueText(GetCurrentPatch()), points_);
  PublishPrograms();
}

CurveRecord Ctl_WaveShape::MakeRecord(const std::string& text) const {
  // Starting from the identity curve gives a defined place to any point the parser leaves alone.
  CurveRecord record{text, IdentityCurvePoints()};
  ParseCurveText(text, record.points);
  return record;
}

void Ctl_WaveShape::PublishPrograms() {
  live_program_.store(GetCurrentPatch(), std::memory_order_release);
  for (int program = 0; program < kPatchCount; ++program) {
    CurveRecords& records = records_[static_cast<std::size_t>(program)];
    const std::string text = GetPatchValueText(program);
    const CurveRecords::Record* newest = records.Newest();
    // Comparing with the newest record lets every change call this for all programs: those whose
    // text is the same publish nothing.
    if (newest == nullptr || newest->payload.text != text) records.Publish(MakeRecord(text));
  }
}

void Ctl_WaveShape::OnValueChanged(bool toEngine) {
  const std::string text = GetPatchValueText(GetCurrentPatch());
  if (text.empty()) {
    SetPatchValueText(GetCurrentPatch(), kDefaultText);  // comes back here
    // The nested call has already parsed and published the default text; going on would use the
    // empty one.
    return;
  }
  ParseCurveText(text, points_);
  PublishPrograms();
  Ctl_SelfDrawing::OnValueChanged(toEngine);
  Repaint();
}

void Ctl_WaveShape::SetPatchValueText(int program, const std::string& text) {
  Ctl_SelfDrawing::SetPatchValueText(program, text);
  PublishPrograms();
}

void Ctl_WaveShape::CopyPatchToRange(int first, int last) {
  Ctl_SelfDrawing::CopyPatchToRange(first, last);
  PublishPrograms();
}

void Ctl_WaveShape::OnProgramChange(int program) {
  PublishPrograms();
  Ctl_SelfDrawing::OnProgramChange(program);
}

std::unique_ptr<ug_base> Ctl_WaveShape::CreateEngineObject() {
  std::unique_ptr<ug_base> object = CUG::CreateEngineObject();
  if (auto* shaper = dynamic_cast<ug_wave_shaper*>(object.get())) {
    shaper->AttachCurveTable();
    // The table is attached and the records are published before the reload is posted, so both are
    // ready when the notice is handled.
    PublishPrograms();
    PostUiNotify(ug_control::kReloadQuietly, 0);
  }
  return object;
}

void Ctl_WaveShape::SendValueToEngine() {
  // The notice carries no curve, only word of a change; the curve itself travels through records_.
  if (GetEngineObject() != nullptr) PostUiNotify(ug_control::kUserChangedValue, 0);
}

void Ctl_WaveShape::FillLookupTable(ULookup& table, int program) {
  if (program < 0) program = live_program_.load(std::memory_order_acquire);
  if (program >= kPatchCount) return;
  const CurveRecords::Record* record = records_[static_cast<std::size_t>(program)].Take(nullptr);
  if (record == nullptr) return;
  // With equal texts the table is left as it is and only the record just taken is released, so
  // last_filled_ stays the one record held.
  if (last_filled_ != nullptr && FilledText(last_filled_->payload) == FilledText(record->payload)) {
    CurveRecords::Release(record);
    return;
  }
  FillFromRecord(record->payload, table);
  CurveRecords::Release(last_filled_);
  // The new record is kept unreleased for the next comparison; the next different fill or the
  // destructor releases it.
  last_filled_ = record;
}

void Ctl_WaveShape::FillFromRecord(const CurveRecord& record, ULookup& table) { FillCurveTable(record.points, table); }

CurvePoint Ctl_WaveShape::MovePoint(int index, int x, int y) {
  if (index < 0 || index >= kCurvePointCount) return {};
  const auto at = static_cast<std::size_t>(index);
  // The first point stays at x 0 and the last at kCurvePanelSize. Others stay strictly between
  // their neighbours: with those at 20 and 40 the limits are 21 and 39, so an x of 50 becomes 39.
  int lowest = 0;
  int highest = 0;
  if (index == kCurvePointCount - 1) {
    lowest = highest = kCurvePanelSize;
  } else if (index > 0) {
    lowest = points_[at - 1].x + 1;
    highest = points_[at + 1].x - 1;
  }
  CurvePoint& point = points_[at];
  point.x = std::max(std::min(x, highest), lowest);
  point.y = y < 1 ? 0 : std::min(y, kCurvePanelSize);
  // Copied before the text is set, because that leads back to OnValueChanged, which parses into
  // points_ again.
  const CurvePoint moved = point;
  SetPatchValueText(GetCurrentPatch(), WriteCurveText(points_));
  return moved;
}
