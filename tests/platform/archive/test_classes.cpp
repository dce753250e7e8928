/*
 * Defines the class records under which archives find the test classes, and the field order of
 * TestNode and TestLeaf, shared by loading and storing.
 */
#include "platform/archive/test_classes.h"

namespace archive_test {

const ClassRecord TestNode::kClassRecord = ClassRecord::For<TestNode>("TestNode", 1);
const ClassRecord TestLeaf::kClassRecord = ClassRecord::For<TestLeaf>("TestLeaf", 1);
const ClassRecord TestContainer::kClassRecord = ClassRecord::For<TestContainer>("CContainer", 95, true);

void TestNode::Serialize(Archive& ar) {
  ar.Field(value);
  ar.Text(name);
  auto count = static_cast<std::uint32_t>(children.size());
  ar.Count(count);
  // When loading, Count has just replaced the size with the stored one; the new slots are empty
  // until Owned fills them.
  if (ar.IsLoading()) children.resize(count);
  for (auto& child : children) ar.Owned(child);
  ar.Reference(peer);
}

void TestLeaf::Serialize(Archive& ar) {
  ar.Field(level);
  ar.Field(flag);
  auto size = static_cast<std::uint32_t>(data.size());
  ar.Field(size);
  ar.Block(data, size);
}

}  // namespace archive_test
