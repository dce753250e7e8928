// processReplacing allocates nothing while another thread idles the editor that shows the fake
// plug-in's own editor in a sub panel (the ".dat" beside this program): each pump places the
// native child and passes the idle call on to the plug-in.
#include <gtest/gtest.h>

#include "hosting/panels/control_client_vst2.h"
#include "plugin/effect/editor_allocation_fixture.h"
#include "plugin/ov_vst_editor.h"

namespace effect_test {
namespace {

TEST_F(EditorAllocationTest, ProcessingAllocatesNothingWhileAnotherThreadIdlesAHostedEditor) {
  demo.Dispatch(effEditIdle);
  const auto* panel = FindOnPanel<CControlClient_vst2>(demo.Editor());
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(panel->Handle(), 0u) << "the plug-in's editor is open in its native child";
  ExpectNoAllocationsWhile([&] { demo.Dispatch(effEditIdle); });
}

}  // namespace
}  // namespace effect_test
