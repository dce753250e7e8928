#include "document/skin_catalogue.h"

#include <atomic>

namespace {

// Published by the first instance to make its skin manager; the others' threads read it.
std::atomic<SkinCatalogue*> g_skinCatalogue{nullptr};

}  // namespace

void SetSkinCatalogue(SkinCatalogue* catalogue) { g_skinCatalogue.store(catalogue, std::memory_order_release); }

SkinCatalogue* GetSkinCatalogue() { return g_skinCatalogue.load(std::memory_order_acquire); }
