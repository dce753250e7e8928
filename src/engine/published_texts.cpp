/*
 * Swaps whole immutable strings through atomic pointers, so that a reader finds either the old
 * text or the new one. A replaced string is stamped with the count of blocks begun and freed by a
 * later Set, once that count has moved on.
 */
#include "engine/published_texts.h"

#include <algorithm>

namespace {

const std::string& EmptyText() {
  static const std::string empty;
  return empty;
}

}  // namespace

PublishedTexts::PublishedTexts(std::size_t count)
    : count_(count), texts_(std::make_unique<std::atomic<const std::string*>[]>(count)) {}

PublishedTexts::~PublishedTexts() {
  // Frees the current copies only; the retired ones go with their vector.
  for (std::size_t i = 0; i < count_; ++i) delete texts_[i].load(std::memory_order_relaxed);
}

const std::string& PublishedTexts::Get(std::size_t index) const {
  const std::string* text = index < count_ ? texts_[index].load(std::memory_order_relaxed) : nullptr;
  return text != nullptr ? *text : EmptyText();
}

void PublishedTexts::Set(std::size_t index, std::string_view text, const std::atomic<std::uint64_t>* blocks_begun) {
  if (index >= count_) return;
  // Retired copies are freed only here, so the last ones stay until the next Set.
  Collect(blocks_begun);
  auto copy = std::make_unique<const std::string>(text);
  // The new copy is published before the count is read: a reader that still found the old one
  // did so in a block that the stamp counts.
  std::unique_ptr<const std::string> old(texts_[index].exchange(copy.release(), std::memory_order_seq_cst));
  if (old == nullptr || blocks_begun == nullptr) return;
  retired_.push_back({std::move(old), blocks_begun->load(std::memory_order_seq_cst)});
}

void PublishedTexts::Collect(const std::atomic<std::uint64_t>* blocks_begun) {
  if (retired_.empty()) return;
  if (blocks_begun == nullptr) {
    retired_.clear();
    return;
  }
  const std::uint64_t begun = blocks_begun->load(std::memory_order_seq_cst);
  // A copy retired during block 7 has stamp 7 and stays while the count is 7; at 8 that block is
  // over, and with it any read of the copy.
  std::erase_if(retired_, [begun](const Retired& retired) { return begun > retired.stamp; });
}

void PublishedTexts::CopyTo(std::size_t index, std::string& out) const {
  const std::string* text = index < count_ ? texts_[index].load(std::memory_order_seq_cst) : nullptr;
  if (text != nullptr) {
    out.assign(*text);
  } else {
    out.clear();
  }
}
