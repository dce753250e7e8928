#pragma once
// Paint tests compare a bitmap exactly with tests/golden/NAME.png. On a mismatch the actual image
// and a difference image (differing pixels red, the rest dimmed) are written into the build tree
// and the failure names the number of differing pixels; UPDATE_GOLDEN=1 writes the golden instead.

#include <gtest/gtest.h>

#include <string_view>

#include "platform/gfx/bitmap.h"

namespace gfx_test {

::testing::AssertionResult MatchesGolden(const platform::gfx::Bitmap& bitmap, std::string_view name);

}  // namespace gfx_test
