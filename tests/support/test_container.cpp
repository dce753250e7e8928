/*
 * Connects plugs without a full container's machinery and runs the modules a test adds. Add or
 * AddChild hands over a module, which stays owned here; Open then sorts the modules and opens them
 * one by one.
 */
#include "support/test_container.h"

#include <algorithm>

#include "engine/connector.h"
#include "engine/uplug.h"

namespace engine_test {

void ConnectDirect(UPlug& source, UPlug& destination) {
  new connector(source, destination);  // owned by the two plugs
  destination.FillFromSource(source);
  if (destination.GetDatatype() != PT_MIDI && destination.GetDirection() != DR_PARAMETER) {
    // The maximum only raises the state: a source already above ST_STATIC keeps its own.
    source.SetStateOnly(std::max(source.GetState(), ST_STATIC));
  }
}

TestContainer::TestContainer() { SetProcessRoutine(&ug_base::SleepRoutine); }

void TestContainer::AddChild(std::unique_ptr<ug_base> module, int sort_order) {
  module->SetParent(this);
  module->SetAudioMaster(GetAudioMaster());
  module->SetSortOrder(sort_order);
  children_.push_back(std::move(module));
}

void TestContainer::Open() {
  ug_base::Open();
  // Stable, so modules of equal sort order open in the order they were added.
  std::stable_sort(children_.begin(), children_.end(),
                   [](const auto& a, const auto& b) { return a->GetSortOrder() < b->GetSortOrder(); });
  for (const auto& child : children_) {
    child->SetAudioMaster(GetAudioMaster());
    child->OpenInEngine();
  }
}

ug_base& TestContainer::GetIOModule() {
  // Made on the first call only; at 1000 it sorts behind children of lower order.
  if (io_module_ == nullptr) io_module_ = &Add<IoModule>(1000);
  return *io_module_;
}

}  // namespace engine_test
