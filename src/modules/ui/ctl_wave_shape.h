// The document half of "WaveShaper": one curve text per program (modules/ui/curve_points.h),
// the live program's points, and the fill of the engine's curve table. Each program's text is
// published as an immutable record (its text and the points parsed from it) on the window
// thread; the fill, on the audio thread, reads only records, so it neither races the editing
// nor allocates, and after a program change it fills that program's own curve. Both shapers'
// panels (paint, point drags) are in ctl_wave_shape_panel.cpp.
#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <string_view>

#include "engine/published_records.h"
#include "modules/signal/curve_table_filler.h"
#include "modules/ui/ctl_self_drawing.h"
#include "modules/ui/curve_points.h"

namespace platform::gfx {
class Dc;
}
class SkinInfo;

struct CurveRecord {
  std::string text;
  CurvePoints points;  // parsed from the text ("WaveShaper" only)
};
using CurveRecords = PublishedRecords<CurveRecord>;

class Ctl_WaveShape : public Ctl_SelfDrawing, public CurveTableFiller {
 public:
  static const platform::archive::ClassRecord kClassRecord;  // "Ctl_WaveShape", schema 1
  static constexpr const char* kDefaultText =
      "(-5.0,-5.0)(-4.0,-4.0)(-3.0,-3.0)(-2.0,-2.0)(-1.0,-1.0)(0.0,0.0)(1.0,1.0)(2.0,2.0)(3.0,3.0)(4.0,4.0)"
      "(5.0,5.0)";

  explicit Ctl_WaveShape(Module_Info* type = nullptr);
  // Gives back the record of the last fill.
  ~Ctl_WaveShape() override;

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  // Then the live program's text is parsed and every program's published.
  void OnLoaded() override;
  // Attaches the curve table to the new engine object, then notice 2 (it fills the table).
  std::unique_ptr<ug_base> CreateEngineObject() override;
  // An empty live text gets the default; a text is parsed, published, sent and repainted.
  void OnValueChanged(bool toEngine) override;
  // Notice 1: the engine module refills its table.
  void SendValueToEngine() override;
  void SetPatchValueText(int program, const std::string& text) override;
  void CopyPatchToRange(int first, int last) override;
  void OnProgramChange(int program) override;

  // CurveTableFiller: from the program's record; nothing when its text is the last one filled.
  void FillLookupTable(ULookup& table, int program) override;

  // ---- What the panel shows and drags
  const CurvePoints& GetPoints() const { return points_; }
  // A drag's move: the point goes to (x, y) held one pixel short of its neighbours (the end
  // points on the left and right edges, y inside the panel); the curve text is stored in the
  // live program. Answers where the point went.
  CurvePoint MovePoint(int index, int x, int y);

  // ---- hasOwnerDrawn: the window's messages to the panel below, at its client size.
  void OnLButtonDown(platform::ui::Window& window, unsigned flags, Point point) override;
  void OnLButtonUp(platform::ui::Window& window, unsigned flags, Point point) override;
  void OnMouseMove(platform::ui::Window& window, unsigned flags, Point point) override;
  void OnPaint(platform::ui::Window& window, platform::gfx::Dc& dc) override;

  // ---- The panel (window coordinates; size is the owner-drawn window's client)
  // Grabs the last point whose 6 x 6 square holds the press, and selects the module.
  virtual void OnPanelButtonDown(Point point);
  // captured: the window holds the mouse capture. The grabbed point follows the mouse from
  // where the drag last put it.
  virtual void OnPanelMouseMove(Point point, bool captured);
  // Lets the point go and stores the text.
  virtual void OnPanelButtonUp();
  // Grid, the curve from the last point to the first, the squares and, while a point is
  // grabbed, its volts at the top left; drawing nowhere outside the panel area.
  virtual void Paint(platform::gfx::Dc& dc, Point size, const SkinInfo& skin);
  int GetGrabbedPoint() const { return grabbed_; }

 protected:
  // The record of a program's text; "WaveShaper" parses its points.
  virtual CurveRecord MakeRecord(const std::string& text) const;
  // Fills entries 0 to 512 from a record.
  virtual void FillFromRecord(const CurveRecord& record, ULookup& table);
  // The text the record fills from: records that give one text fill alike.
  virtual std::string_view FilledText(const CurveRecord& record) const { return record.text; }
  // Publishes each program whose text differs from its newest record.
  void PublishPrograms();
  // The axes, a tick per volt and the labels, the axes scale x the window.
  static void DrawGrid(platform::gfx::Dc& dc, Point size, const SkinInfo& skin, double scale);

  CurvePoints points_;

 private:
  int grabbed_ = -1;
  std::array<CurveRecords, kPatchCount> records_;
  std::atomic<int> live_program_{0};
  const CurveRecords::Record* last_filled_ = nullptr;  // held by its count
};
