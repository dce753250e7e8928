// Skins are made while projects are read, on several threads at once: the family list is read
// once, and fonts made and drawn on different threads do not share FreeType state.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/gfx/dc.h"
#include "platform/gfx/font_catalogue.h"

namespace platform::gfx {
namespace {

TEST(FontThreadsTest, FamiliesAndFontsOnSeveralThreads) {
  constexpr int kThreads = 4;
  std::vector<std::size_t> familyCounts(kThreads);
  std::vector<Size> extents(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &familyCounts, &extents] {
      familyCounts[t] = EnumFontFamilies().size();
      LogFont log;
      log.faceName = t % 2 == 0 ? "Arial" : "System";
      log.height = -12;
      const auto font = CreateFontIndirect(log);
      Dc dc;
      dc.SelectObject(Bitmap::Create(64, 16));
      dc.SelectObject(font);
      dc.TextOut(0, 0, "Orvanta");
      const Point line[] = {{0, 0}, {60, 15}};
      dc.AntiAliasedPolyline(line, 2, 0, 255);
      extents[t] = dc.GetTextExtentPoint32("Orvanta");
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 1; t < kThreads; ++t) EXPECT_EQ(familyCounts[t], familyCounts[0]);
  for (int t = 2; t < kThreads; ++t) EXPECT_EQ(extents[t], extents[t - 2]);
  EXPECT_GT(familyCounts[0], 7u);
}

}  // namespace
}  // namespace platform::gfx
