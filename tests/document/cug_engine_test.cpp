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

// The test bench's container as the engine build fills it.
class BuildInto : public EngineBuildContainer {
 public:
  explicit BuildInto(engine_test::TestContainer& container) : m_container(container) {}
  // The reference is taken before the move, since child is null afterwards; the container then
  // owns the object, and the reference stays valid as long as it does.
  ug_base& AdoptChild(std::unique_ptr<ug_base> child) override {
    ug_base& adopted = *child;
    m_container.AddChild(std::move(child), 0);
    return adopted;
  }

 private:
  engine_test::TestContainer& m_container;
};

class CugEngineTest : public ::testing::Test {};

TEST_F(CugEngineTest, EnginePlugsFollowTheDocumentPlugs) {
  FakeContainer parent;
  CUG& module = parent.AddModule(kSparePlugType);  // "In", "Link" (GUI link), "Spare" (auto-duplicating), "Out"
  CUG& source = parent.AddModule(kSourceType);
  // Queued beforehand so that the check below shows the build clearing it.
  module.MarkRefreshQueued();
  std::unique_ptr<ug_base> engine = module.CreateEngineObject();
  ASSERT_NE(engine, nullptr);
  EXPECT_FALSE(module.IsRefreshQueued());
  EXPECT_EQ(module.GetEngineObject(), engine.get());
  EXPECT_EQ(engine->GetDocument(), &module);
  ASSERT_EQ(engine->GetPlugCount(), 2) << "no engine plug for the GUI link and the free spare";
  EXPECT_EQ(module.GetEnginePlug(module.GetPlug("In")), engine->GetPlug(0));
  EXPECT_EQ(module.GetEnginePlug(module.GetPlug("Link")), nullptr);
  EXPECT_EQ(module.GetEnginePlug(module.GetPlug("Spare")), nullptr);
  // Document position and engine index differ once plugs are skipped: "Out" is fourth in the
  // document and has engine index 1.
  EXPECT_EQ(module.GetEnginePlug(module.GetPlug("Out")), engine->GetPlug(1));

  // A connected spare gets its engine plug, in list order; its fresh copy gets none.
  CPlug2* const spare = module.GetPlug("Spare");
  ASSERT_NE(source.GetPlug("Text Out")->ConnectTo(spare), nullptr);
  // The second engine object is built before the assignment deletes the first, so the module has
  // to point at the new one by then.
  engine = module.CreateEngineObject();
  ASSERT_EQ(engine->GetPlugCount(), 3);
  EXPECT_EQ(module.GetEnginePlug(spare), engine->GetPlug(1));
  // The connection put a fresh spare at position 3 and moved "Out" to 4, so the engine holds In,
  // Spare and Out as 0, 1 and 2.
  EXPECT_EQ(module.GetEnginePlug(module.GetPlugAt(3)), nullptr) << "the new spare";
  EXPECT_EQ(module.GetEnginePlug(module.GetPlug("Out")), engine->GetPlug(2));

  // The engine object still lives in the local pointer; the module drops its own pointer and the
  // link from its plugs.
  module.ClearEngineObject();
  EXPECT_EQ(module.GetEngineObject(), nullptr);
  EXPECT_EQ(module.GetEnginePlug(module.GetPlug("In")), nullptr);
}

// The engine binds by declaration: a repeat and a plug outside the declarations get none, and
// every declared plug keeps its own.
TEST_F(CugEngineTest, RepeatAndUndeclaredPlugGetNoEnginePlug) {
  CUG module(&TestType(kThreePlugType));
  module.AddPlug(std::make_unique<CPlug2>(nullptr, 1, ""));
  module.AddPlug(std::make_unique<CPlug2>(nullptr, 40, ""));
  std::unique_ptr<ug_base> engine = module.CreateEngineObject();
  // The five document plugs carry the indexes 0, 1, 1, 2 and 40 in that order; the first 1 is
  // bound and the second is passed over.
  ASSERT_EQ(engine->GetPlugCount(), 3);
  EXPECT_EQ(module.GetEnginePlug(module.GetPlugAt(1)), engine->GetPlug(1));
  EXPECT_EQ(module.GetEnginePlug(module.GetPlugAt(2)), nullptr) << "the repeat";
  EXPECT_EQ(module.GetEnginePlug(module.GetPlugAt(3)), engine->GetPlug(2));
  EXPECT_EQ(module.GetEnginePlug(module.GetPlugAt(4)), nullptr);
}

TEST_F(CugEngineTest, PlugViewsTellTheEngineBuildWhatItReads) {
  FakeContainer parent;
  CUG& module = parent.AddModule(kSparePlugType);
  ASSERT_NE(parent.AddModule(kSourceType).GetPlug("Text Out")->ConnectTo(module.GetPlug("In")), nullptr);
  const DocumentPlugView in = module.GetPlugView(0);
  EXPECT_EQ(in.direction, DR_IN);
  EXPECT_EQ(in.datatype, PT_TEXT);
  EXPECT_EQ(in.value, "a");
  EXPECT_FALSE(in.uses_own_value) << "an input with a line to an enabled module";
  const DocumentPlugView spare = module.GetPlugView(2);
  EXPECT_EQ(spare.plug_index, 2);
  EXPECT_EQ(spare.flags, io_flags::kAutoDuplicate);
  EXPECT_TRUE(spare.unconnected_spare);
  // Without a line the input supplies its own value; an output, checked next, supplies none.
  EXPECT_TRUE(spare.uses_own_value);
  EXPECT_FALSE(module.GetPlugView(3).uses_own_value) << "a plain output";
  // No plug stands at position 9, so the answer is a view with index 0 instead of a failure.
  EXPECT_EQ(module.GetPlugView(9).plug_index, 0);
}

TEST_F(CugEngineTest, AddToEngineAppliesTheDocumentValuesAndFollowsChanges) {
  engine_test::TestContainer container;
  BuildInto build(container);
  FakeContainer parent;
  CUG& module = parent.AddModule(kThreePlugType);
  CUG& other = parent.AddModule(kThreePlugType);
  // Builds the engine object, gives it to the container and sets its parent and program change
  // target, as checked below.
  module.AddToEngine(build, &container);
  ASSERT_EQ(container.GetChildren().size(), 2u) << "the module and the IO module that holds its values";
  auto& engine = dynamic_cast<ThreePlugModule&>(*module.GetEngineObject());
  EXPECT_EQ(engine.GetParent(), &container);
  EXPECT_EQ(engine.GetProgramChangeTarget(), &container);
  EXPECT_EQ(engine.in, 5.0) << "the value of \"Signal In\" reached the engine";

  UPlug& in = *engine.GetPlug(0);
  ASSERT_TRUE(in.HasConnectors());
  // The unconnected input is fed by a UParameter, found as the source of its first connector; the
  // holder inside it is where document values arrive.
  auto& fixed = dynamic_cast<UParameter&>(in.GetConnectors().front()->GetSource());
  module.GetPlugAt(0)->SetValueText("2.5");
  // The input is a PT_DOUBLE plug, so the holder's untyped pointer is read as a double.
  EXPECT_EQ(*static_cast<double*>(fixed.GetHolder().GetValuePtr()), 2.5);

  // The value now comes through a line.
  ASSERT_NE(other.GetPlug("Out")->ConnectTo(module.GetPlugAt(0)), nullptr);
  module.GetPlugAt(0)->SetValueText("7");
  // 7 changes the document alone; the holder keeps the 2.5 from before the line.
  EXPECT_EQ(*static_cast<double*>(fixed.GetHolder().GetValuePtr()), 2.5);
}

TEST_F(CugEngineTest, DisabledModuleTakesNoPart) {
  engine_test::TestContainer container;
  BuildInto build(container);
  CUG module(&TestType(kThreePlugType));
  // A new module starts enabled, so one toggle disables it.
  module.ToggleDisabled();
  module.AddToEngine(build, &container);
  EXPECT_TRUE(container.GetChildren().empty());
  EXPECT_EQ(module.GetEngineObject(), nullptr);
  module.GetPlugAt(0)->SetValueText("1");  // no engine: nothing to send
}

}  // namespace
}  // namespace document_test
