/*
 * Keeps the document version and the read depth per thread, with scope objects that change them
 * and undo the change on exit.
 */
#include "document/document_version.h"

namespace {

thread_local int t_documentVersion = kCurrentDocumentVersion;
// A depth, not a flag, so that the end of an inner scope leaves the outer read in force.
thread_local int t_readDepth = 0;

}  // namespace

int GetDocumentVersion() { return t_documentVersion; }

void SetDocumentVersion(int version) { t_documentVersion = version; }

DocumentVersionScope::DocumentVersionScope(int version) : m_previous(t_documentVersion) {
  t_documentVersion = version;
}

DocumentVersionScope::~DocumentVersionScope() { t_documentVersion = m_previous; }

bool IsReadingDocument() { return t_readDepth > 0; }

DocumentReadScope::DocumentReadScope() { ++t_readDepth; }

DocumentReadScope::~DocumentReadScope() { --t_readDepth; }
