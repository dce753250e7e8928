// "Multistage Env" and the wave shaper's engine half against a fake document that serves the
// interfaces they look for: the newest segment table, and the fill of the curve table for a
// program. The envelope ends at the first end entry (else the last); the shaper maps -5..+5 V
// onto the table with clamped ends and asks for a fill on reloads and program changes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ulookup.h"
#include "modules/signal/curve_table_filler.h"
#include "modules/signal/envelope_segments.h"
#include "modules/signal/ug_envelope_ms.h"
#include "modules/signal/ug_wave_shaper.h"
#include "support/engine_bench.h"
#include "support/fake_application.h"

namespace {

using engine_test::EngineBench;

// A document with the module's declared plugs at their defaults and both panel interfaces.
class PanelDocument : public engine_test::FakeDocument, public SegmentTableSource, public CurveTableFiller {
 public:
  explicit PanelDocument(OvAudioMaster* master) : FakeDocument("Panel", master) {}
  SegmentTableRecords& GetSegmentTables() override { return tables; }
  // A ramp from `low` to `high` over the table; the fill reports the program asked for.
  void FillLookupTable(ULookup& table, int program) override {
    programs.push_back(program);
    for (int i = 0; i <= 512; ++i) table.SetValue(i, low + (high - low) * static_cast<float>(i) / 512.0f);
  }

  SegmentTableRecords tables;
  std::vector<int> programs;
  float low = -0.5f;
  float high = 0.5f;
};

// The engine goes before the document: its modules give their records back.
struct PanelBench {
  PanelBench() = default;
  PanelBench(const PanelBench&) = delete;
  PanelBench& operator=(const PanelBench&) = delete;
  ~PanelBench() { bench_owner.reset(); }
  std::unique_ptr<EngineBench> bench_owner =
      std::make_unique<EngineBench>(engine_test::BenchConfig{.sample_rate = 44100.0f});
  EngineBench& bench = *bench_owner;
  PanelDocument document{&bench.GetMaster()};
};

template <class Module>
Module& AddWithDocument(EngineBench& bench, PanelDocument& document) {
  auto module = std::make_unique<Module>();
  std::vector<InterfaceObject> declarations;
  module->DeclarePlugs(declarations);
  for (std::size_t i = 0; i < declarations.size(); ++i) {
    DocumentPlugView view;
    view.flags = declarations[i].GetFlags();
    view.direction = declarations[i].GetDirection();
    view.datatype = declarations[i].GetDatatype();
    view.plug_index = static_cast<int>(i);
    view.uses_own_value = true;
    view.value = declarations[i].GetDefault();
    document.plugs.push_back(view);
  }
  Module& added = *module;
  document.engine_object = module.get();
  module->SetupFromDocument(document);
  bench.GetRoot().AddChild(std::move(module), 0);
  added.ApplyDocumentValues();
  return added;
}

struct EndCase {
  const char* name;
  SegmentTable table;
  float held;  // where the envelope rests with the gate high
};

TEST(PanelTableModulesTest, EnvelopeEndsAtTheFirstEndEntryOrElseTheLast) {
  const EndCase cases[] = {
      {"an early end", {{0.5f, 100.0f, 2}, {1.0f, 100.0f, 0}}, 0.5f},
      {"no end entry", {{0.5f, 100.0f, 0}, {1.0f, 100.0f, 0}}, 1.0f},
      {"empty", {}, 0.0f},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    PanelBench patch;
    EngineBench& bench = patch.bench;
    PanelDocument& document = patch.document;
    document.tables.Publish(c.table);
    auto& env = AddWithDocument<ug_envelope_ms>(bench, document);
    bench.FeedConstant(env, "Gate", 1.0f);
    engine_test::AudioProbe& out = bench.Capture(env, "Signal Out");
    bench.Run(4096);
    EXPECT_FLOAT_EQ(out.GetSamples().back(), c.held);
    EXPECT_EQ(env.GetHeldRecord(), document.tables.Newest());
    EXPECT_EQ(env.GetHeldRecord()->users.load(), 1);
  }
}

TEST(PanelTableModulesTest, ShaperClampsItsInputToTheTable) {
  PanelBench patch;
  EngineBench& bench = patch.bench;
  PanelDocument& document = patch.document;
  auto& shaper = AddWithDocument<ug_wave_shaper>(bench, document);
  shaper.AttachCurveTable();
  shaper.HandleUiNotify(ug_control::kReloadQuietly, 0);  // as the panel's notice 2 right after
  const std::vector<float> volts = {0.0f, -5.0f, 5.0f, 7.0f, -9.0f, 2.5f};
  const std::vector<float> expected = {0.0f, -0.5f, 0.5f, 0.5f, -0.5f, 0.25f};
  std::vector<float> in;
  for (float v : volts) in.push_back(v * 0.1f);
  bench.FeedBuffer(shaper, "Signal In", in, true);
  engine_test::AudioProbe& out = bench.Capture(shaper, "Signal Out");
  bench.Run(128);
  for (std::size_t i = 0; i < volts.size(); ++i) EXPECT_NEAR(out.GetSamples()[i], expected[i], 1e-6f) << volts[i];
  EXPECT_EQ(document.programs, std::vector<int>{-1});
}

TEST(PanelTableModulesTest, ShaperFillsOnNoticesAndProgramChangesUnlessIgnored) {
  for (const bool ignore : {false, true}) {
    SCOPED_TRACE(ignore ? "ignoring program changes" : "following program changes");
    PanelBench patch;
    EngineBench& bench = patch.bench;
    PanelDocument& document = patch.document;
    auto& shaper = AddWithDocument<ug_wave_shaper>(bench, document);
    bench.SetFixed(shaper, "Ignore Program Change", ignore ? "1" : "0");
    shaper.AttachCurveTable();
    bench.FeedConstant(shaper, "Signal In", 0.0f);
    bench.Run(128);
    shaper.AddEvent(bench.GetMaster().NewEvent(128, UET_PROG_CHANGE, 5), true);
    shaper.PostUiNotify(ug_control::kUserChangedValue, 0);
    bench.Run(128);
    const std::vector<int> asked = ignore ? std::vector<int>{-1} : std::vector<int>{5, -1};
    EXPECT_EQ(document.programs, asked);
  }
}

}  // namespace
