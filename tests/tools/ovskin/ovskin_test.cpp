/*
 * Generates the default skin into temporary folders and compares the result with a second run,
 * with the copy embedded in the library and with the drawn images decoded from PNG. ReadFolder
 * turns a folder into a name-sorted list, so whole skins compare as vectors. The last test covers
 * the failing path and its message.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ovskin/skin.h"
#include "platform/os/files.h"
#include "platform/os/temp_folder.h"
#include "skins/default_skin.h"
#include "skins/png_reader.h"

namespace ovskin {
namespace {

// The files of a folder, by name.
std::vector<SkinFile> ReadFolder(const std::filesystem::path& folder) {
  std::vector<SkinFile> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    files.push_back({entry.path().filename().string(), platform::os::ReadFileBytes(entry.path().string(), 1 << 24)});
  }
  // Directory iteration has no defined order, so without the sort two equal folders could compare
  // as different.
  std::ranges::sort(files, {}, &SkinFile::name);
  return files;
}

TEST(OvskinTest, TwoRunsWriteTheSameFilesAndTheLibraryEmbedsThem) {
  const TempFolder first;
  const TempFolder second;
  std::string message;
  ASSERT_TRUE(WriteSkin(first.Path(), message)) << message;
  ASSERT_TRUE(WriteSkin(second.Path(), message)) << message;
  const std::vector<SkinFile> written = ReadFolder(std::filesystem::path(first.Path()) / "default");
  EXPECT_EQ(written, ReadFolder(std::filesystem::path(second.Path()) / "default"));
  // With 3 images, for example, this is 1 + 2 * 3 = 7 files.
  ASSERT_EQ(written.size(), 1 + 2 * DrawSkinImages().size()) << "global.txt, and NAME.png and NAME.txt of each";

  std::vector<SkinFile> embedded;
  for (const DefaultSkinFile& file : DefaultSkinFiles()) {
    embedded.push_back({std::string(file.name), {file.Bytes().begin(), file.Bytes().end()}});
  }
  // The comparison is by position, so the embedded table has to be in name order too.
  EXPECT_EQ(embedded, written);
}

TEST(OvskinTest, ImagesReadBackAsDrawn) {
  const std::vector<SkinImage> images = DrawSkinImages();
  const std::vector<SkinFile> files = SkinFiles();
  for (const SkinImage& image : images) {
    const auto png = std::ranges::find(files, image.name + ".png", &SkinFile::name);
    ASSERT_NE(png, files.end()) << image.name;
    const std::optional<PngImage> decoded = ReadPngMemory(png->bytes, false);
    ASSERT_TRUE(decoded.has_value()) << image.name;
    EXPECT_EQ(decoded->width, image.width) << image.name;
    EXPECT_EQ(decoded->height, image.height) << image.name;
    EXPECT_TRUE(decoded->colour == image.words) << image.name;
  }
}

TEST(OvskinTest, AFolderThatCannotBeMadeIsReported) {
  const TempFolder folder;
  std::string message;
  // The target is a regular file, under which no directory can be created.
  EXPECT_FALSE(WriteSkin(folder.Write("file", "not a folder"), message));
  EXPECT_NE(message.find("cannot make"), std::string::npos) << message;
}

}  // namespace
}  // namespace ovskin
