/*
 * Keeps the process's factory pointer in an atomic, whose default ordering shows a reader the
 * factory as it was built before the store.
 */
#include "document/visual_factory.h"

#include <atomic>

namespace {

std::atomic<DocumentVisualFactory*> g_visualFactory{nullptr};

}  // namespace

void SetDocumentVisualFactory(DocumentVisualFactory* factory) { g_visualFactory.store(factory); }

DocumentVisualFactory* GetDocumentVisualFactory() { return g_visualFactory.load(); }
