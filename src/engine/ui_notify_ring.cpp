/*
 * Passes notices through a fixed ring, with a locked list behind it for those that find no room.
 * Post moves older waiting notices first and then pushes or queues the new one, while Take touches
 * only the ring and its two positions. Replaced notices stay in the list as holes with a null
 * target, so the positions kept in the map remain right until TrimBacklog or Compact clears them.
 */
#include "engine/ui_notify_ring.h"

#include <functional>

std::size_t UiNotifyRing::Hash::operator()(const UiNotification& notice) const {
  // Both halves go through 32 unsigned bits, so a negative value does not spread its sign over the
  // code: code 1 with value -1 packs to 0x00000001FFFFFFFF.
  const std::size_t code_and_value =
      static_cast<std::size_t>(static_cast<std::uint32_t>(notice.code)) << 32 |
      static_cast<std::uint32_t>(notice.value);
  return std::hash<ug_base*>{}(notice.target) ^ (std::hash<std::size_t>{}(code_and_value) * 31);
}

bool UiNotifyRing::Post(const UiNotification& notification) {
  const std::lock_guard lock(backlog_mutex_);
  MoveBacklog();
  TrimBacklog();
  // Behind a backlog the notice waits its turn, so that the engine sees the order posted.
  if (!has_backlog_.load(std::memory_order_relaxed) && TryPush(notification)) return true;
  return AddToBacklog(notification);
}

void UiNotifyRing::FlushBacklog() {
  const std::lock_guard lock(backlog_mutex_);
  MoveBacklog();
  TrimBacklog();
}

void UiNotifyRing::TryFlushBacklog() {
  if (!has_backlog_.load(std::memory_order_acquire)) return;
  const std::unique_lock lock(backlog_mutex_, std::try_to_lock);
  if (lock.owns_lock()) MoveBacklog();
}

void UiNotifyRing::ClearBacklog() {
  const std::lock_guard lock(backlog_mutex_);
  // TrimBacklog empties the list only when the head has reached its end, so the head is moved
  // there first.
  backlog_head_ = backlog_.size();
  TrimBacklog();
}

void UiNotifyRing::MoveBacklog() {
  for (; backlog_head_ < backlog_.size(); ++backlog_head_) {
    const UiNotification& waiting = backlog_[backlog_head_];
    if (waiting.target == nullptr) {
      // The head passes a hole here, and replaced_ counts only the holes still ahead of it.
      --replaced_;
    } else if (!TryPush(waiting)) {
      break;
    }
  }
  has_backlog_.store(backlog_head_ < backlog_.size(), std::memory_order_release);
}

void UiNotifyRing::TrimBacklog() {
  // A partly taken list keeps its taken front, since erasing it would shift the positions held in
  // waiting_.
  if (backlog_head_ < backlog_.size()) return;
  waiting_.clear();
  backlog_.clear();
  backlog_head_ = 0;
  replaced_ = 0;
}

void UiNotifyRing::Compact() {
  std::vector<UiNotification> kept;
  // Ten entries with the head at 3 and two holes after it leave 10 - 3 - 2 = 5 to keep. Their
  // positions change, so the map is built anew below.
  kept.reserve(backlog_.size() - backlog_head_ - replaced_);
  waiting_.clear();
  for (std::size_t at = backlog_head_; at < backlog_.size(); ++at) {
    if (backlog_[at].target == nullptr) continue;
    waiting_.emplace(backlog_[at], kept.size());
    kept.push_back(backlog_[at]);
  }
  backlog_.swap(kept);
  backlog_head_ = 0;
  replaced_ = 0;
}

bool UiNotifyRing::AddToBacklog(const UiNotification& notification) {
  if (const auto found = waiting_.find(notification); found != waiting_.end()) {
    // The newer one takes the older one's place at the end: a key released, pressed and
    // released again ends released.
    if (found->second + 1 == backlog_.size()) return true;  // at the end already
    // An entry before the head is in the ring already and cannot be replaced; only its outdated
    // map entry goes.
    if (found->second >= backlog_head_) {
      backlog_[found->second].target = nullptr;
      ++replaced_;
    }
    waiting_.erase(found);
  }
  // Bounds the holes that a long run of repeats leaves behind, and spreads the cost of the copy
  // over more than kBacklogLimit replacements.
  if (replaced_ > kBacklogLimit) Compact();
  if (backlog_.size() - backlog_head_ - replaced_ >= kBacklogLimit) {
    dropped_.fetch_add(1, std::memory_order_relaxed);
    return false;
  }
  waiting_.emplace(notification, backlog_.size());
  backlog_.push_back(notification);
  has_backlog_.store(true, std::memory_order_release);
  return true;
}

bool UiNotifyRing::TryPush(const UiNotification& notification) {
  const std::uint64_t write = write_.load(std::memory_order_relaxed);
  // With 79 entries unread the ring counts as full. The acquire pairs with Take's release, so a
  // slot is written again only after its old notice has been copied out.
  if (write - read_.load(std::memory_order_acquire) >= kSlots - 1) return false;
  slots_[write % kSlots] = notification;
  // Moved on only after the slot is filled; the release makes the notice visible to the Take that
  // sees the new position.
  write_.store(write + 1, std::memory_order_release);
  return true;
}

bool UiNotifyRing::Take(UiNotification& out) {
  const std::uint64_t read = read_.load(std::memory_order_relaxed);
  if (read == write_.load(std::memory_order_acquire)) return false;
  out = slots_[read % kSlots];
  read_.store(read + 1, std::memory_order_release);
  return true;
}
