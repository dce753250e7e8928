// A container's walls dissolved into direct connections, its IO module, and its polyphony
// setting.
#include <gtest/gtest.h>

#include "container_fixture.h"
#include "engine/connector.h"
#include "engine/ug_io_mod.h"
#include "engine/usamp_block.h"
#include "engine_stand_ins.h"
#include "support/bench_modules.h"
#include "voice_test_modules.h"

namespace engine_test {
namespace {

// Reads only the first connector, so the input must have at least one. Where a connection may be
// gone, check HasConnectors() first.
ug_base& SourceOf(const UPlug& input) { return input.GetConnectors().front()->GetSource().GetOwner(); }

// A sub-container of the root with an IO module, as the document side wires one.
class WallTest : public ContainerFixture {
 protected:
  // The IO module goes into inner, so inner has to be built first; the order of the two fields
  // below decides that.
  WallTest() : inner(Add<ug_container>()), io(AddTo<ug_io_mod>(inner)) {}

  // A wall plug of the container and its partner on the IO module, facing the other way.
  UPlug& AddWall(plug_direction direction) {
    // The wall is added at run time, so its index comes from GetIndex() and not from an enum.
    UPlug& wall = inner.AddPlug(std::make_unique<UPlug>(inner, direction, PT_AUDIO));
    // A DR_IN wall gets a DR_OUT face, which modules inside can then use as a source; a DR_OUT
    // wall gets a DR_IN face for them to feed.
    UPlug& face = io.AddPlug(std::make_unique<UPlug>(io, direction == DR_IN ? DR_OUT : DR_IN, PT_AUDIO));
    // AddTo ran CreateBuffers before this plug existed, so the plug makes its own.
    face.CreateBuffer();
    wall.SetPassThroughPartner(&face);
    face.SetPassThroughPartner(&wall);
    return wall;
  }

  ug_container& inner;
  ug_io_mod& io;
};

// Both followers hang on the one face plug, so the single outside connection has to become two,
// each starting at the outside module itself.
TEST_F(WallTest, AnInputReadByTwoModulesInsideBecomesTwoDirectConnections) {
  UPlug& wall = AddWall(DR_IN);
  auto& outside = Add<ConstantFeed>(0.5f);
  auto& first = AddTo<Follower>(inner);
  auto& second = AddTo<Follower>(inner);
  Connect(outside, 0, inner, wall.GetIndex());
  ug_base::Connect(*wall.GetPassThroughPartner(), *first.GetPlug(Follower::kIn));
  ug_base::Connect(*wall.GetPassThroughPartner(), *second.GetPlug(Follower::kIn));

  FinishBuild();
  EXPECT_FALSE(wall.HasConnectors());
  EXPECT_FALSE(wall.GetPassThroughPartner()->HasConnectors());
  EXPECT_EQ(&SourceOf(*first.GetPlug(Follower::kIn)), &outside);
  EXPECT_EQ(&SourceOf(*second.GetPlug(Follower::kIn)), &outside);
  Start();
  Run(2 * kHostBlock);
  // Index 63 is the last sample of the block.
  EXPECT_EQ(second.GetPlug(Follower::kOut)->GetSampleBlock()->GetSample(kHostBlock - 1), 0.5f);
}

// The fan-out lies outside here: one source feeds the face, and two modules read the wall.
TEST_F(WallTest, AnOutputFeedsEveryOutsideModuleFromTheModuleInside) {
  UPlug& wall = AddWall(DR_OUT);
  auto& inside = AddTo<ConstantFeed>(inner, 0.25f);
  auto& first = Add<SoundOut>();
  auto& second = Add<SoundOut>();
  ug_base::Connect(*inside.GetPlug(0), *wall.GetPassThroughPartner());
  Connect(inner, wall.GetIndex(), first, 0);
  Connect(inner, wall.GetIndex(), second, 0);

  FinishBuild();
  EXPECT_FALSE(wall.HasConnectors());
  EXPECT_EQ(&SourceOf(*first.GetPlug(0)), &inside);
  EXPECT_EQ(&SourceOf(*second.GetPlug(0)), &inside);
  Start();
  Run(kHostBlock);
  // Stops the test here if nothing arrived, as back() needs a non-empty vector.
  ASSERT_FALSE(first.samples.empty());
  EXPECT_EQ(first.samples.back(), 0.25f);
}

// No module reads the face, so there is no inside plug to join to the outside source, and the
// connection stays on the wall.
TEST_F(WallTest, AWallWhoseInsideIsUnconnectedKeepsItsConnection) {
  UPlug& wall = AddWall(DR_IN);
  auto& outside = Add<ConstantFeed>(0.5f);
  Connect(outside, 0, inner, wall.GetIndex());
  root->BuildVoices();
  ASSERT_TRUE(wall.HasConnectors());
  EXPECT_EQ(&SourceOf(wall), &outside);
}

// A text value set on an unconnected input gives it a connector whose source is the IO module.
TEST_F(WallTest, TheIoModuleTheDocumentMadeHoldsTheFixedValues) {
  EXPECT_EQ(&inner.GetIOModule(), &io);
  auto& follower = AddTo<Follower>(inner);
  follower.GetPlug(Follower::kIn)->SetValueFromText("2");
  EXPECT_EQ(&SourceOf(*follower.GetPlug(Follower::kIn)), &io);
}

using ContainerTest = ContainerFixture;

// The targets run first, second, first and so on without an end, so Connect has to throw and not
// follow them.
TEST_F(ContainerTest, RedirectTargetsThatFormALoopAreRefused) {
  auto& source = Add<ConstantFeed>(0.5f);
  auto& first = Add<Follower>();
  auto& second = Add<Follower>();
  first.GetPlug(Follower::kIn)->SetRedirectTarget(second.GetPlug(Follower::kIn));
  second.GetPlug(Follower::kIn)->SetRedirectTarget(first.GetPlug(Follower::kIn));
  EXPECT_THROW(Connect(source, 0, first, Follower::kIn), std::logic_error);
}

// Values are held to 1 through 200: 500 comes back as 200, while 0 and -4 come back as 1.
TEST_F(ContainerTest, TheDocumentsPolyphonyIsHeldToItsRange) {
  const std::pair<const char*, int> cases[] = {{"3", 3}, {"200", 200}, {"500", 200}, {"0", 1}, {"-4", 1}};
  for (const auto& [text, limit] : cases) {
    SCOPED_TRACE(text);
    auto& sub = Add<ug_container>();
    sub.GetPlug(ug_container::kPolyphony)->SetValueFromText(text);
    EXPECT_EQ(sub.GetPolyphonyLimit(), limit);
  }
}

}  // namespace
}  // namespace engine_test
