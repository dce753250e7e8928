// The document's skin list read into the skin manager, skin lookup by name and index, font
// categories, and the class records the document format expects.

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>

#include "document/skin_catalogue.h"
#include "registry/class_record_catalogue.h"
#include "skins/skin_fixtures.h"
#include "skins/skin_info.h"
#include "skins/skin_manager.h"

namespace skins_test {
namespace {

using platform::archive::Archive;
using platform::archive::ArchiveException;
using platform::archive::ClassRecord;

// Skins with no images and no font categories.
Bytes SkinList(std::initializer_list<std::string_view> names) {
  Bytes bytes;
  // The count comes first. Each skin is then its name, a null object tag that ends its list of
  // images, and a 16-bit count of font categories.
  bytes.I32(static_cast<std::int32_t>(names.size()));
  for (const std::string_view name : names) bytes.ShortText(name).ObjectTag(0).U16(0);
  return bytes;
}

// Reads a list at the current version and checks that nothing is left over, so a fixture with
// surplus bytes fails here and not in some later check.
void Load(SkinManager& manager, const Bytes& bytes) {
  const DocumentVersionScope scope(kCurrentDocumentVersion);
  Archive ar = Archive::Loading(bytes.Data());
  manager.LoadSkins(ar);
  EXPECT_EQ(ar.Remaining(), 0u);
}

// A skin "Default" with one PNG image and the categories "normal" and "heading 1", then a skin
// "DEFAULT" whose name is taken already.
Bytes ProjectSkins() {
  Bytes bytes;
  // Classes and objects share one run of index numbers: the class CAnimBitmap takes 1, its image
  // 2, the class SkinFontInfo 3 and its first category 4. The second category can therefore name
  // its class by tag 3. Putting another class or object in front would shift that number.
  bytes.I32(2).ShortText("Default").NewClass(1, "CAnimBitmap");
  AppendBitmapFields(bytes, "knob", 0, TwoPixelPng());
  AppendFrameFields(bytes);
  // The null tag ends the images and takes no index number.
  return bytes.ObjectTag(0)
      .U16(2)
      .NewClass(1, "SkinFontInfo").ShortText("normal").ShortText("Arial").I32(12).I32(0xFFFFFF).I32(-1).I32(0)
      .ClassTag(3).ShortText("heading 1").ShortText("serif").I32(18).I32(0x0000FF).I32(0).I32(0x80)
      .ShortText("DEFAULT").ObjectTag(0).U16(0);
}

TEST(LoadSkinsTest, ProjectSkinWithOnePngImageReads) {
  SkinManager manager;
  Load(manager, ProjectSkins());
  ASSERT_EQ(manager.GetSkinCount(), 1) << "the second skin's name differs only in case";
  const SkinInfo& skin = *manager.GetSkinByIndex(0);
  EXPECT_EQ(skin.GetName(), "Default");
  // A skin read from a document must point back to the manager that read it.
  EXPECT_EQ(skin.GetManager(), &manager);
  ASSERT_EQ(skin.GetImages().size(), 1u);
  const CAnimBitmap& image = *skin.GetImages()[0];
  EXPECT_EQ(image.GetName(), "knob");
  EXPECT_TRUE(std::ranges::equal(image.GetColourPixels(), kTwoPixelWords));
  EXPECT_EQ(image.GetKind(), anim_bitmap_kind::kButton);

  EXPECT_EQ(skin.FindFont("heading 1").GetFace(), "serif");
  // Skin names ignore case but category names do not, so the capital H finds nothing and gives the
  // fallback record.
  EXPECT_EQ(skin.FindFont("Heading 1").GetFace(), "System") << "category names compare exactly";
  // Categories the skin lacks come from the built-in skin ("heading 2" bold, "user 2" amber).
  const struct {
    int number;
    const char* face;
    std::int32_t colour;
  } categories[] = {{0, "Arial", 0xFFFFFF}, {1, "serif", 0x0000FF}, {2, "Arial", 0xE6E0DC},
                    {5, "Arial", 0x5AC8FF}, {7, "Arial", 0xFFFFFF}, {-1, "Arial", 0xFFFFFF}};
  // Number 1 is the skin's own "heading 1" in serif, while 2 and 5 are filled in from the built-in
  // skin. Numbers outside the categories, 7 and -1, give Arial in white, the same as number 0.
  for (const auto& c : categories) {
    EXPECT_EQ(skin.GetCategoryFont(c.number).GetFace(), c.face) << c.number;
    EXPECT_EQ(skin.GetCategoryFont(c.number).GetColour(), c.colour) << c.number;
  }
  // FindFont does not go on to the built-in skin as GetCategoryFont does; a missing name gives a
  // plain 12-pixel white record.
  const SkinFontInfo& missing = skin.FindFont("no such category");
  EXPECT_EQ(missing.GetSize(), 12);
  EXPECT_EQ(missing.GetColour(), 0xFFFFFF);
  EXPECT_FALSE(missing.HasBackground());
  EXPECT_EQ(missing.GetFlags(), 0);
}

TEST(LoadSkinsTest, DamagedListsAddNoSkin) {
  const Bytes whole = ProjectSkins();
  std::vector<Bytes> damaged;
  // Cuts the list at every length from 0 to one byte short of the whole, so that each field is
  // interrupted at each of its bytes. The full length is left out because it is a valid list.
  for (std::size_t length = 0; length < whole.Data().size(); ++length) {
    damaged.push_back(Bytes().Chars(std::string_view(reinterpret_cast<const char*>(whole.Data().data()), length)));
  }
  // Three lists that are wrong without being a cut of the good one: a negative count, a count of 3
  // with only one skin behind it, and a font category where an image belongs.
  damaged.push_back(Bytes().I32(-1));
  damaged.push_back(Bytes().I32(3).ShortText("a").ObjectTag(0).U16(0));
  damaged.push_back(Bytes().I32(1).ShortText("a").NewClass(1, "SkinFontInfo").ShortText("n").ShortText("f").I32(1).I32(2).I32(3).I32(4));
  for (std::size_t i = 0; i < damaged.size(); ++i) {
    SkinManager manager;
    const DocumentVersionScope scope(kCurrentDocumentVersion);
    Archive ar = Archive::Loading(damaged[i].Data());
    EXPECT_THROW(manager.LoadSkins(ar), ArchiveException) << "case " << i;
    // Loading is all or nothing. With a count of 3 and one skin, "a" is read completely before the
    // data runs out, and still must not be listed.
    EXPECT_EQ(manager.GetSkinCount(), 0) << "case " << i;
  }
}

TEST(LoadSkinsTest, ObjectsOfADroppedSkinCannotBeNamedLater) {
  // "a" is dropped (its name is taken); the object after the list names its font (index 2).
  const Bytes bytes = Bytes()
                          .I32(2)
                          .ShortText("A").ObjectTag(0).U16(0)
                          .ShortText("a").ObjectTag(0).U16(1)
                          .NewClass(1, "SkinFontInfo").ShortText("normal").ShortText("Arial").I32(12).I32(0).I32(-1).I32(0)
                          .ObjectTag(2);
  SkinManager manager;
  // Stays in force for the list and for the reference read after it.
  const DocumentVersionScope scope(kCurrentDocumentVersion);
  Archive ar = Archive::Loading(bytes.Data());
  // The dropped skin still has to be read to its end, or the archive would not stand at the tag
  // that follows the list.
  manager.LoadSkins(ar);
  EXPECT_EQ(manager.GetSkinCount(), 1);
  // The class is index 1 and the font index 2. The font went away with its skin, so the tag must
  // be rejected instead of yielding a pointer to a destroyed object.
  EXPECT_THROW(ar.ReadReference<SkinFontInfo>(), ArchiveException);
}

TEST(LoadSkinsTest, LaterDocumentsAddOnlyNewNames) {
  SkinManager manager;
  Load(manager, SkinList({"Blue"}));
  // Kept across the second load to show that the skin is the same object afterwards, not an equal
  // one put in its place.
  SkinInfo* const blue = manager.GetSkin("Blue");
  Load(manager, SkinList({"blue", "Green"}));
  EXPECT_EQ(manager.GetSkinCount(), 2);
  EXPECT_EQ(manager.GetSkin("BLUE"), blue) << "the first document's skin serves every instance";
  EXPECT_EQ(manager.GetSkinName(1), "Green");
}

TEST(SkinLookupTest, NamesAndIndexesFallBackToDefault) {
  SkinManager manager;
  // "default" is deliberately not first, so that falling back to it can be told from falling back
  // to index 0.
  Load(manager, SkinList({"Blue", "default", "Red"}));
  const struct {
    const char* name;
    const char* found;
  } byName[] = {{"RED", "Red"}, {"blue", "Blue"}, {"Green", "default"}, {"", "default"}};
  for (const auto& c : byName) EXPECT_EQ(manager.GetSkin(c.name)->GetName(), c.found) << c.name;
  // "Green" was not found either, but nothing is recorded while "default" can stand in for it.
  EXPECT_EQ(manager.GetLastMissingSkinName(), "");
  const struct {
    int index;
    const char* found;
  } byIndex[] = {{0, "Blue"}, {2, "Red"}, {3, "default"}, {-1, "default"}};
  for (const auto& c : byIndex) EXPECT_EQ(manager.GetSkinByIndex(c.index)->GetName(), c.found) << c.index;

  EXPECT_EQ(manager.GetSkinIndex(manager.GetSkin("Red")), 2);
  // Lookups in this direction have no fallback: an unknown skin gives -1 and an index past the end
  // gives an empty name, not "default".
  EXPECT_EQ(manager.GetSkinIndex(nullptr), -1);
  EXPECT_EQ(manager.GetSkinName(3), "");
}

TEST(SkinLookupTest, WithoutDefaultTheFirstSkinAndWithoutSkinsTheBuiltInOne) {
  SkinManager manager;
  // The result is never null, even for an empty manager, so callers can use it without a check.
  EXPECT_EQ(manager.GetSkin("default"), &SkinManager::BuiltInSkin());
  EXPECT_EQ(manager.GetSkinByIndex(0), &SkinManager::BuiltInSkin());
  EXPECT_EQ(manager.GetSkinIndex(&SkinManager::BuiltInSkin()), -1) << "never listed";
  Load(manager, SkinList({"Blue", "Red"}));
  EXPECT_EQ(manager.GetSkin("Green")->GetName(), "Blue");
  // With no "default" the first skin is used, and now the name that was asked for is recorded.
  EXPECT_EQ(manager.GetLastMissingSkinName(), "Green");
  EXPECT_EQ(manager.GetSkinByIndex(5)->GetName(), "Blue");
}

TEST(SkinManagerTest, TheProcessManagerIsTheSkinCatalogue) {
  SkinManager& manager = SkinManager::Instance();
  EXPECT_EQ(GetSkinCatalogue(), &manager);
  {
    // Created and destroyed within the block, so that both its constructor and its destructor have
    // had the chance to disturb the installed catalogue.
    const SkinManager local;
  }
  EXPECT_EQ(GetSkinCatalogue(), &manager) << "a manager of its own is never installed";
}

TEST(SkinClassRecordTest, RecordsMatchTheDocumentFormat) {
  for (const char* name : {"SkinInfo", "SkinFontInfo", "CSkinBitmap", "CAnimBitmap"}) {
    // Searches the expected records by their name member; the result must be checked against end()
    // before it is used.
    const auto expected = std::ranges::find(kExpectedClassRecords, std::string_view(name), &ExpectedClassRecord::name);
    ASSERT_NE(expected, kExpectedClassRecords.end()) << name;
    const ClassRecord* record = ClassRecord::Find(name);
    ASSERT_NE(record, nullptr) << name;
    EXPECT_EQ(record->Schema(), expected->schema) << name;
    EXPECT_EQ(record->IsVersionable(), expected->versionable) << name;
    // A record can carry the right name and schema and still create another class, so an object is
    // made and asked for its own.
    EXPECT_EQ(record->Create()->GetRuntimeClass().Name(), name) << "the record makes its own class";
  }
}

}  // namespace
}  // namespace skins_test
