// The module's engine object: made from its type and its plugs, given its document values,
// and reached plug by plug.

#include <gtest/gtest.h>

#include <memory>

#include "document/cug.h"
#include "document/document_fakes.h"
#include "engine/connector.h"
#include "engine/uparameter.h"
#include "support/test_container.h"

namespace document_test {
namespace {

FakePlug& PlugAt(const CUG& module, int position) { return dynamic_cast<FakePlug&>(*module.GetPlugAt(position)); }

// The test bench's container as the engine build fills it.
class BuildInto : public EngineBuildContainer {
 public:
  explicit BuildInto(engine_test::TestContainer& container) : m_container(container) {}
  ug_base& AdoptChild(std::unique_ptr<ug_base> child) override {
    ug_base& adopted = *child;
    m_container.AddChild(std::move(child), 0);
    return adopted;
  }

 private:
  engine_test::TestContainer& m_container;
};

class CugEngineTest : public ::testing::Test {
 protected:
  FakePlugClasses plugClasses;
};

TEST_F(CugEngineTest, EnginePlugsFollowTheDocumentPlugs) {
  CUG module(&TestType(kSparePlugType));  // "In", "Link" (GUI link), "Spare" (auto-duplicating), "Out"
  module.MarkRefreshQueued();
  std::unique_ptr<ug_base> engine = module.CreateEngineObject();
  ASSERT_NE(engine, nullptr);
  EXPECT_FALSE(module.IsRefreshQueued());
  EXPECT_EQ(module.GetEngineObject(), engine.get());
  EXPECT_EQ(engine->GetDocument(), &module);
  ASSERT_EQ(engine->GetPlugCount(), 2) << "no engine plug for the GUI link and the free spare";
  EXPECT_EQ(module.GetEnginePlug(module.GetPlug("In")), &engine->GetPlug(0));
  EXPECT_EQ(module.GetEnginePlug(module.GetPlug("Link")), nullptr);
  EXPECT_EQ(module.GetEnginePlug(module.GetPlug("Spare")), nullptr);
  EXPECT_EQ(module.GetEnginePlug(module.GetPlug("Out")), &engine->GetPlug(1));

  // A connected spare gets its engine plug, in list order.
  PlugAt(module, 2).SetLineCount(1);
  engine = module.CreateEngineObject();
  ASSERT_EQ(engine->GetPlugCount(), 3);
  EXPECT_EQ(module.GetEnginePlug(module.GetPlug("Spare")), &engine->GetPlug(1));
  EXPECT_EQ(module.GetEnginePlug(module.GetPlug("Out")), &engine->GetPlug(2));

  module.ClearEngineObject();
  EXPECT_EQ(module.GetEngineObject(), nullptr);
  EXPECT_EQ(module.GetEnginePlug(module.GetPlug("In")), nullptr);
}

TEST_F(CugEngineTest, PlugWithoutDeclarationGetsNoEnginePlug) {
  CUG module(&TestType(kThreePlugType));
  module.AddPlug(std::make_unique<FakePlug>(nullptr, 1, ""));
  module.AddPlug(std::make_unique<FakePlug>(nullptr, 40, ""));
  std::unique_ptr<ug_base> engine = module.CreateEngineObject();
  ASSERT_EQ(engine->GetPlugCount(), 4);
  EXPECT_EQ(module.GetEnginePlug(module.GetPlugAt(3)), &engine->GetPlug(3));
  EXPECT_EQ(module.GetEnginePlug(module.GetPlugAt(4)), nullptr);
}

TEST_F(CugEngineTest, PlugViewsTellTheEngineBuildWhatItReads) {
  CUG module(&TestType(kSparePlugType));
  PlugAt(module, 0).enabledLines = 1;
  const DocumentPlugView in = module.GetPlugView(0);
  EXPECT_EQ(in.direction, DR_IN);
  EXPECT_EQ(in.datatype, PT_TEXT);
  EXPECT_EQ(in.value, "a");
  EXPECT_FALSE(in.uses_own_value) << "an input with a line to an enabled module";
  const DocumentPlugView spare = module.GetPlugView(2);
  EXPECT_EQ(spare.plug_index, 2);
  EXPECT_EQ(spare.flags, io_flags::kAutoDuplicate);
  EXPECT_TRUE(spare.unconnected_spare);
  EXPECT_TRUE(spare.uses_own_value);
  EXPECT_FALSE(module.GetPlugView(3).uses_own_value) << "a plain output";
  EXPECT_EQ(module.GetPlugView(9).plug_index, 0);
}

TEST_F(CugEngineTest, AddToEngineAppliesTheDocumentValuesAndFollowsChanges) {
  engine_test::TestContainer container;
  BuildInto build(container);
  CUG module(&TestType(kThreePlugType));
  module.AddToEngine(build, &container);
  ASSERT_EQ(container.GetChildren().size(), 2u) << "the module and the IO module that holds its values";
  auto& engine = dynamic_cast<ThreePlugModule&>(*module.GetEngineObject());
  EXPECT_EQ(engine.GetParent(), &container);
  EXPECT_EQ(engine.GetProgramChangeTarget(), &container);
  EXPECT_EQ(engine.in, 5.0) << "the value of \"Signal In\" reached the engine";

  UPlug& in = engine.GetPlug(0);
  ASSERT_TRUE(in.HasConnectors());
  auto& fixed = dynamic_cast<UParameter&>(in.GetConnectors().front()->GetSource());
  module.GetPlugAt(0)->SetValueText("2.5");
  EXPECT_EQ(*static_cast<double*>(fixed.GetHolder().GetValuePtr()), 2.5);

  PlugAt(module, 0).enabledLines = 1;  // the value now comes through a line
  module.GetPlugAt(0)->SetValueText("7");
  EXPECT_EQ(*static_cast<double*>(fixed.GetHolder().GetValuePtr()), 2.5);
}

TEST_F(CugEngineTest, DisabledModuleTakesNoPart) {
  engine_test::TestContainer container;
  BuildInto build(container);
  CUG module(&TestType(kThreePlugType));
  module.ToggleDisabled();
  module.AddToEngine(build, &container);
  EXPECT_TRUE(container.GetChildren().empty());
  EXPECT_EQ(module.GetEngineObject(), nullptr);
  module.GetPlugAt(0)->SetValueText("1");  // no engine: nothing to send
}

}  // namespace
}  // namespace document_test
