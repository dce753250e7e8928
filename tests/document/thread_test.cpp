// What document code shares between threads: texts handed from the audio thread to the window
// thread, the version of a document being read, which is each reading thread's own, and the
// clipboard of every plug-in instance.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "document/container.h"
#include "document/document_fakes.h"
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

TEST(ClipboardThreadTest, InstancesOnTwoThreadsPasteWholeCopies) {
  // Each thread copies a container of its own name and pastes whatever the clipboard holds:
  // always one of the two copies, whole.
  const auto copyAndPaste = [](const std::string& name, std::atomic<int>& failures) {
    const std::unique_ptr<CContainer> source = document_test::ContainerMadeByName();
    const std::unique_ptr<CContainer> target = document_test::ContainerMadeByName();
    CDocOb& copied = source->AddObject(CDocOb::CreateByName("Container"));
    copied.SetName(name);
    copied.SetSelected(true, false);
    for (int i = 0; i < 200; ++i) {
      if (!source->CopySelection()) ++failures;
      target->Paste(-1, -1, view_kind::kStructure);
      const std::string pasted = target->GetChildren().front()->GetName();
      if (pasted != "one" && pasted != "two") ++failures;
    }
  };
  std::atomic<int> failures{0};
  std::thread other([&] { copyAndPaste("two", failures); });
  copyAndPaste("one", failures);
  other.join();
  EXPECT_EQ(failures, 0);
}

}  // namespace
