// processReplacing allocates nothing while another thread presses the program bar's arrows on
// the panel fixture's editor (the ".dat" beside this program), moving its inner container from
// program to program.
#include <gtest/gtest.h>

#include "document/container.h"
#include "plugin/effect/editor_allocation_fixture.h"

namespace effect_test {
namespace {

TEST_F(EditorAllocationTest, ProcessingAllocatesNothingWhileAnotherThreadPressesTheProgramArrows) {
  ExpectNoAllocationsWhile([&] {
    demo.Click({38, 26});
    demo.Click({38, 26});
    demo.Click({22, 26});
  });
  auto* inner = dynamic_cast<CContainer*>(ModuleOf(demo.Editor(), "Inner"));
  ASSERT_NE(inner, nullptr);
  EXPECT_GT(inner->GetCurrentProgram(), 0) << "one program on in each round";
}

}  // namespace
}  // namespace effect_test
