#include "document/skin_catalogue.h"

namespace {

SkinCatalogue* g_skinCatalogue = nullptr;

}  // namespace

void SetSkinCatalogue(SkinCatalogue* catalogue) { g_skinCatalogue = catalogue; }

SkinCatalogue* GetSkinCatalogue() { return g_skinCatalogue; }
