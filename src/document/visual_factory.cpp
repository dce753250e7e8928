#include "document/visual_factory.h"

namespace {

DocumentVisualFactory* g_visualFactory = nullptr;

}  // namespace

void SetDocumentVisualFactory(DocumentVisualFactory* factory) { g_visualFactory = factory; }

DocumentVisualFactory* GetDocumentVisualFactory() { return g_visualFactory; }
