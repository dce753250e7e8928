/*
 * Finds the font file that serves a requested face name and style. The installed faces are read
 * through fontconfig once per process, from the system configuration or from a fixed list of
 * files, and do not change afterwards. FamilyForFace turns the name into a family, and
 * FindFaceFile picks that family's closest face and reports whether bold or slant must be
 * imitated. UseFixedFontSet takes effect only if it comes before the first use of the catalogue.
 */
#include "platform/gfx/font_catalogue.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <tuple>

namespace platform::gfx {
namespace {

constexpr std::string_view kFontFolder = "/usr/share/fonts/truetype/";
// A listed file that cannot be added is passed over, leaving the set smaller.
constexpr std::array<std::string_view, 18> kFixedFiles{
    "dejavu/DejaVuSans.ttf",           "dejavu/DejaVuSans-Bold.ttf",
    "dejavu/DejaVuSansMono.ttf",       "dejavu/DejaVuSansMono-Bold.ttf",
    "dejavu/DejaVuSerif.ttf",          "dejavu/DejaVuSerif-Bold.ttf",
    "liberation2/LiberationSans-Regular.ttf", "liberation2/LiberationSans-Bold.ttf",
    "liberation2/LiberationSans-Italic.ttf",  "liberation2/LiberationSans-BoldItalic.ttf",
    "liberation2/LiberationSerif-Regular.ttf", "liberation2/LiberationSerif-Bold.ttf",
    "liberation2/LiberationSerif-Italic.ttf",  "liberation2/LiberationSerif-BoldItalic.ttf",
    "liberation2/LiberationMono-Regular.ttf", "liberation2/LiberationMono-Bold.ttf",
    "liberation2/LiberationMono-Italic.ttf",  "liberation2/LiberationMono-BoldItalic.ttf",
};

struct MappedName {
  std::string_view face;
  std::string_view family;
};
// Consulted before the installed families, so these names are redirected even where a family of
// the same name is installed.
constexpr std::array<MappedName, 7> kMappedNames{{
    {"Arial", "Liberation Sans"},
    {"MS Sans Serif", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
    {"System", "DejaVu Sans"},
    {"Western", "DejaVu Sans"},
    {"Zapf-Chancery", "DejaVu Serif"},
}};

// Weight, slant and width are on fontconfig's scales, not those of LogFont.
struct InstalledFace {
  std::string family;
  std::string path;
  int index;
  int weight;
  int slant;
  int width;
};

struct Catalogue {
  std::vector<InstalledFace> faces;
  std::vector<std::string> families;  // sorted, then the mapped names
  // Where the sorted part of families ends; a binary search must not go past it.
  std::size_t installedFamilies = 0;
};

// Atomic because one thread may set it while another is making the first read.
std::atomic<bool> g_fixedSetWanted{false};
std::once_flag g_readOnce;
// Written only inside the one-time read, and records which source that read used.
bool g_readFixed = false;

// Folds ASCII letters only; names of different lengths are unequal.
bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(x) == lower(y);
  });
}

// Starts from an empty configuration, so system fonts do not get in. The caller owns the result,
// which may be null.
FcConfig* FixedConfiguration() {
  FcConfig* config = FcConfigCreate();
  if (config == nullptr) return nullptr;
  for (std::string_view file : kFixedFiles) {
    const std::string path = std::string(kFontFolder) + std::string(file);
    FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(path.c_str()));
  }
  return config;
}

int IntegerOf(FcPattern* pattern, const char* object, int fallback) {
  int value = fallback;
  // Without a match the value is left untouched, so the fallback stands.
  FcPatternGetInteger(pattern, object, 0, &value);
  return value;
}

void ReadFaces(FcConfig* config, Catalogue& catalogue) {
  FcPattern* pattern = FcPatternCreate();
  // Limits the list to scalable faces, since any pixel size may be asked for.
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, FC_WIDTH, nullptr);
  FcFontSet* set = FcFontList(config, pattern, objects);
  for (int i = 0; set != nullptr && i < set->nfont; ++i) {
    FcChar8* family = nullptr;
    FcChar8* file = nullptr;
    if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch ||
        FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch) {
      continue;
    }
    // The strings belong to the set and are copied before it is destroyed. Only the first family
    // name of a face is kept.
    catalogue.faces.push_back({reinterpret_cast<const char*>(family), reinterpret_cast<const char*>(file),
                               IntegerOf(set->fonts[i], FC_INDEX, 0), IntegerOf(set->fonts[i], FC_WEIGHT, FC_WEIGHT_REGULAR),
                               IntegerOf(set->fonts[i], FC_SLANT, FC_SLANT_ROMAN),
                               IntegerOf(set->fonts[i], FC_WIDTH, FC_WIDTH_NORMAL)});
  }
  if (set != nullptr) FcFontSetDestroy(set);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
}

// The first caller does the reading while others wait in call_once. Without a configuration the
// catalogue holds the mapped names but no faces.
const Catalogue& TheCatalogue() {
  static Catalogue catalogue;
  std::call_once(g_readOnce, [] {
    g_readFixed = g_fixedSetWanted.load();
    FcConfig* config = g_readFixed ? FixedConfiguration() : FcInitLoadConfigAndFonts();
    if (config != nullptr) {
      ReadFaces(config, catalogue);
      FcConfigDestroy(config);
    }
    // Same faces in the same order whatever order fontconfig lists them in.
    std::sort(catalogue.faces.begin(), catalogue.faces.end(), [](const InstalledFace& a, const InstalledFace& b) {
      return std::tie(a.family, a.path, a.index) < std::tie(b.family, b.path, b.index);
    });
    for (const InstalledFace& face : catalogue.faces) {
      // Sorting has put equal families side by side, so comparing with the last entry removes
      // duplicates.
      if (catalogue.families.empty() || catalogue.families.back() != face.family) catalogue.families.push_back(face.family);
    }
    // Must be taken before the mapped names are appended, as they are not in sorted order.
    catalogue.installedFamilies = catalogue.families.size();
    for (const MappedName& name : kMappedNames) catalogue.families.emplace_back(name.face);
  });
  return catalogue;
}

bool Installed(std::string_view family) {
  const Catalogue& catalogue = TheCatalogue();
  // Case matters here; FamilyForFace already returns the installed spelling.
  return std::binary_search(catalogue.families.begin(), catalogue.families.begin() + catalogue.installedFamilies,
                            family, [](std::string_view a, std::string_view b) { return a < b; });
}

// Lower is better: the normal width first, then the slant, then the weight.
std::int64_t Distance(const InstalledFace& face, bool bold, bool italic) {
  const bool faceItalic = face.slant != FC_SLANT_ROMAN;
  const int wantedWeight = bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR;
  const bool faceBold = face.weight >= FC_WEIGHT_DEMIBOLD;
  // Each criterion has its own bit range, so a lower one cannot outweigh a higher one. For bold
  // upright, a regular upright face scores 65536 + 120 = 65656 and a bold italic one 16777216, so
  // the regular face wins and is emboldened.
  return std::int64_t{std::abs(face.width - FC_WIDTH_NORMAL)} << 32 | std::int64_t{faceItalic != italic} << 24 |
         std::int64_t{faceBold != bold} << 16 | std::abs(face.weight - wantedWeight);
}

}  // namespace

// Sets the wish, then forces the read. False means the catalogue had already been read from the
// system configuration.
bool UseFixedFontSet() {
  g_fixedSetWanted = true;
  TheCatalogue();
  return g_readFixed;
}

// The list lives as long as the process. A mapped name that is also installed appears twice.
const std::vector<std::string>& EnumFontFamilies() { return TheCatalogue().families; }

std::string FamilyForFace(std::string_view faceName, std::uint8_t pitchAndFamily) {
  for (const MappedName& name : kMappedNames) {
    if (EqualIgnoringCase(faceName, name.face)) return std::string(name.family);
  }
  const Catalogue& catalogue = TheCatalogue();
  // A linear search, because the order is case-sensitive while the comparison is not.
  for (std::size_t i = 0; i < catalogue.installedFamilies; ++i) {
    if (EqualIgnoringCase(faceName, catalogue.families[i])) return catalogue.families[i];
  }
  // The high four bits hold the family class and the low ones the pitch: 0x31 gives 0x30, the
  // fixed-width family.
  switch (pitchAndFamily & 0xF0) {
    case 0x10: return "Liberation Serif";
    case 0x30: return "Liberation Mono";
    default: return "DejaVu Sans";
  }
}

// Picks the face with the smallest Distance within one family.
FaceFile FindFaceFile(std::string_view family, bool bold, bool italic) {
  const Catalogue& catalogue = TheCatalogue();
  // A family that is not installed falls back to the first one that is.
  const std::string_view chosen = Installed(family) || catalogue.faces.empty() ? family : catalogue.faces.front().family;
  const InstalledFace* best = nullptr;
  std::int64_t bestDistance = std::numeric_limits<std::int64_t>::max();
  for (const InstalledFace& face : catalogue.faces) {
    if (face.family != chosen) continue;
    const std::int64_t distance = Distance(face, bold, italic);
    // Strictly less, so on a tie the first face in catalogue order wins and the choice is
    // repeatable.
    if (distance < bestDistance) {
      best = &face;
      bestDistance = distance;
    }
  }
  // Reached when no faces were read; Font::Open takes the empty path as having no font.
  if (best == nullptr) return {};
  // Imitation is requested only for what the face lacks: bold wanted from a regular face sets the
  // first flag, while a bold face leaves it clear.
  return {best->path, best->index, bold && best->weight < FC_WEIGHT_DEMIBOLD, italic && best->slant == FC_SLANT_ROMAN};
}

}  // namespace platform::gfx
