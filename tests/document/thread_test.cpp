// What document code shares between threads: texts handed from the audio thread to the window
// thread, and the version of a document being read, which is each reading thread's own.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "document/document_version.h"
#include "document/thread_safe_string.h"

namespace {

TEST(ThreadSafeStringTest, ReadersSeeWholeTexts) {
  MyThreadSafeString text;
  text.Set("aaaa");
  std::atomic<bool> done{false};
  std::thread writer([&] {
    for (int i = 0; i < 20000; ++i) text.Set(i % 2 == 0 ? "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb" : "aaaa");
    done = true;
  });
  while (!done) {
    const std::string seen = text.Get();
    ASSERT_TRUE(seen == "aaaa" || seen == "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb") << seen;
  }
  writer.join();
}

TEST(DocumentVersionThreadTest, EachReadingThreadHasItsOwnVersion) {
  const DocumentVersionScope reading(58);
  int seenElsewhere = 0;
  std::thread other([&] {
    seenElsewhere = GetDocumentVersion();
    const DocumentVersionScope alsoReading(7);
  });
  other.join();
  EXPECT_EQ(seenElsewhere, kCurrentDocumentVersion);
  EXPECT_EQ(GetDocumentVersion(), 58);
}

}  // namespace
