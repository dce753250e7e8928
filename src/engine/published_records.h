// Immutable records that the window thread publishes and the audio thread takes without a lock:
// a panel's segment tables, a shaper's curve texts. Each holder (an engine module, a fill) keeps
// at most one record and raises that record's users count while it holds it. The window thread
// frees a record only when nobody uses it, two newer records exist and no take is under way (a
// take reads the newest and then raises its count; a record freed in between would be lost to
// the taker).
//
// Window thread: Publish, the destructor, Visit. Audio thread (or any one thread that holds
// records): Take, Release. The list must outlive every holder's release.
#pragma once

#include <algorithm>
#include <atomic>
#include <memory>
#include <utility>
#include <vector>

template <class Payload>
class PublishedRecords {
 public:
  struct Record {
    explicit Record(Payload p) : payload(std::move(p)) {}
    const Payload payload;
    mutable std::atomic<int> users{0};
  };

  PublishedRecords() = default;
  PublishedRecords(const PublishedRecords&) = delete;
  PublishedRecords& operator=(const PublishedRecords&) = delete;

  // The new record becomes the newest; old ones nobody uses are freed by the rule above.
  void Publish(Payload payload) {
    records_.push_back(std::make_unique<Record>(std::move(payload)));
    newest_.store(records_.back().get(), std::memory_order_seq_cst);
    if (takes_.load(std::memory_order_seq_cst) != 0) return;
    const std::size_t kept = 2;
    if (records_.size() <= kept) return;
    const auto old_end = records_.end() - static_cast<std::ptrdiff_t>(kept);
    const auto unused = std::stable_partition(records_.begin(), old_end, [](const std::unique_ptr<Record>& r) {
      return r->users.load(std::memory_order_seq_cst) != 0;
    });
    records_.erase(unused, old_end);
  }

  // The newest record (null before the first), its count raised; the held one, if any, released.
  const Record* Take(const Record* held) {
    takes_.fetch_add(1, std::memory_order_seq_cst);
    const Record* newest = newest_.load(std::memory_order_seq_cst);
    if (newest != nullptr) newest->users.fetch_add(1, std::memory_order_seq_cst);
    takes_.fetch_sub(1, std::memory_order_seq_cst);
    Release(held);
    return newest;
  }

  static void Release(const Record* held) {
    if (held != nullptr) held->users.fetch_sub(1, std::memory_order_seq_cst);
  }

  // The newest record without taking it: for the window thread, which alone publishes.
  const Record* Newest() const { return newest_.load(std::memory_order_acquire); }

  // Every record kept, oldest first.
  template <class Visitor>
  void Visit(Visitor&& visit) const {
    for (const std::unique_ptr<Record>& record : records_) visit(*record);
  }

 private:
  std::vector<std::unique_ptr<Record>> records_;  // oldest first
  std::atomic<const Record*> newest_{nullptr};
  std::atomic<int> takes_{0};
};
