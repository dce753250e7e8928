#pragma once
// The version of the document being read. Every Serialize of a document class compares it with
// thresholds of its own; the project reader sets it from the document header for the time of
// one read (DocumentVersionScope) and it is the current version at every other time.
//
// The value belongs to the reading thread: two plug-in instances may read their projects at the
// same time on different host threads, and each must see its own document's version.

inline constexpr int kCurrentDocumentVersion = 95163;

int GetDocumentVersion();
void SetDocumentVersion(int version);

// Sets the version for its lifetime and puts the previous one back on every way out.
class DocumentVersionScope {
 public:
  explicit DocumentVersionScope(int version);
  ~DocumentVersionScope();
  DocumentVersionScope(const DocumentVersionScope&) = delete;
  DocumentVersionScope& operator=(const DocumentVersionScope&) = delete;

 private:
  int m_previous;
};

// Whether this thread is reading a document, a paste or an import (up to the last OnLoaded):
// values then settle into what was stored, and modules that act on the world outside hold back.
bool IsReadingDocument();

// Marks this thread as reading for its lifetime; scopes nest.
class DocumentReadScope {
 public:
  DocumentReadScope();
  ~DocumentReadScope();
  DocumentReadScope(const DocumentReadScope&) = delete;
  DocumentReadScope& operator=(const DocumentReadScope&) = delete;
};
