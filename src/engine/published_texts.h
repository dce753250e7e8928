// Texts that the window thread replaces while the audio thread copies them without a lock. Each
// is an immutable copy behind an atomic pointer; a replaced copy is kept until the audio thread
// has begun a later block (the scheduler's count of blocks begun), since a copy started in an
// earlier block may still be reading it. The window thread alone replaces and frees copies.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class PublishedTexts {
 public:
  // count texts, each empty until it is first set.
  explicit PublishedTexts(std::size_t count);
  ~PublishedTexts();
  PublishedTexts(const PublishedTexts&) = delete;
  PublishedTexts& operator=(const PublishedTexts&) = delete;

  std::size_t Size() const { return count_; }
  // Window thread: the text itself. Indexes from Size on read empty.
  const std::string& Get(std::size_t index) const;
  // Window thread. blocks_begun: the count of the scheduler whose engine may read the texts, null
  // when none does (the old copy then goes at once). An index from Size on changes nothing.
  void Set(std::size_t index, std::string_view text, const std::atomic<std::uint64_t>* blocks_begun);
  // Replaced copies kept for readers (tests).
  std::size_t RetiredCount() const { return retired_.size(); }

  // Audio thread: the text into out (which allocates only when it is too small); empty from
  // Size on.
  void CopyTo(std::size_t index, std::string& out) const;

 private:
  struct Retired {
    std::unique_ptr<const std::string> text;
    std::uint64_t stamp;
  };
  // Frees the copies no reader can still hold.
  void Collect(const std::atomic<std::uint64_t>* blocks_begun);

  std::size_t count_;
  std::unique_ptr<std::atomic<const std::string*>[]> texts_;
  std::vector<Retired> retired_;
};
