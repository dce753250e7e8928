#include "engine/ui_notify_ring.h"

#include <functional>
#include <iterator>

std::size_t UiNotifyRing::Hash::operator()(const UiNotification& notice) const {
  const std::size_t code_and_value =
      static_cast<std::size_t>(static_cast<std::uint32_t>(notice.code)) << 32 |
      static_cast<std::uint32_t>(notice.value);
  return std::hash<ug_base*>{}(notice.target) ^ (std::hash<std::size_t>{}(code_and_value) * 31);
}

bool UiNotifyRing::Post(const UiNotification& notification) {
  FlushBacklog();
  // Behind a backlog the notice waits its turn, so that the engine sees the order posted.
  if (backlog_.empty() && TryPush(notification)) return true;
  return AddToBacklog(notification);
}

void UiNotifyRing::FlushBacklog() {
  while (!backlog_.empty() && TryPush(backlog_.front())) {
    waiting_.erase(backlog_.front());
    backlog_.pop_front();
  }
  has_backlog_.store(!backlog_.empty(), std::memory_order_release);
}

void UiNotifyRing::ClearBacklog() {
  waiting_.clear();
  backlog_.clear();
  has_backlog_.store(false, std::memory_order_release);
}

bool UiNotifyRing::AddToBacklog(const UiNotification& notification) {
  if (const auto found = waiting_.find(notification); found != waiting_.end()) {
    // The newer one takes the older one's place at the end: a key released, pressed and
    // released again ends released.
    backlog_.splice(backlog_.end(), backlog_, found->second);
    return true;
  }
  if (backlog_.size() >= kBacklogLimit) {
    dropped_.fetch_add(1, std::memory_order_relaxed);
    return false;
  }
  backlog_.push_back(notification);
  waiting_.emplace(notification, std::prev(backlog_.end()));
  has_backlog_.store(true, std::memory_order_release);
  return true;
}

bool UiNotifyRing::TryPush(const UiNotification& notification) {
  const std::uint64_t write = write_.load(std::memory_order_relaxed);
  if (write - read_.load(std::memory_order_acquire) >= kSlots - 1) return false;
  slots_[write % kSlots] = notification;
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
