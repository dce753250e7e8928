// Every paint test of this program draws with the fixed font set, whatever the machine has.
#include <gtest/gtest.h>

#include "platform/gfx/font_catalogue.h"

namespace {

class FixedFontSet : public ::testing::Environment {
 public:
  void SetUp() override { ASSERT_TRUE(platform::gfx::UseFixedFontSet()); }
};

const auto* const kFixedFontSet = ::testing::AddGlobalTestEnvironment(new FixedFontSet);

}  // namespace
