/*
 * Each message shown is captured, then either parked in the showing thread's innermost hold or
 * delivered. Delivery offers it to the installed presenter and, when none takes it, queues it
 * until another is installed. Holds nest per thread as a chain through outer_, while the sink is
 * shared by all threads behind one mutex. That mutex is released before Present is called, so a
 * presenter may show messages itself.
 */
#include "platform/os/messages.h"

#include <cstdio>
#include <deque>
#include <mutex>

namespace platform::os {
namespace {

struct Sink {
  std::mutex mutex;
  std::deque<Message> captured;
  std::deque<Message> kept;
  std::shared_ptr<MessagePresenter> presenter;
};

// The innermost hold of this thread.
thread_local HeldMessages* t_hold = nullptr;

Sink& TheSink() {
  static Sink sink;
  return sink;
}

// The message on one line: line breaks become blanks and trailing blanks go.
std::string OneLine(std::string_view text) {
  std::string line(text);
  for (char& c : line) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

// To a presenter that takes it, else (to stderr when it is not there yet and) into the kept
// ones. A presenter installed meanwhile is asked too, so that nothing waits for the next one.
void Deliver(Message message, bool onStderr) {
  Sink& sink = TheSink();
  std::shared_ptr<MessagePresenter> presenter;
  {
    const std::lock_guard lock(sink.mutex);
    presenter = sink.presenter;
  }
  // Present runs unlocked, so the presenter may change meanwhile. If none was installed at the
  // first look and A arrives before the second lock, A has already emptied the queue, so the loop
  // asks A instead of queueing behind it.
  for (;;) {
    if (presenter && presenter->Present(message)) return;
    if (!onStderr) WriteMessageLine(message.text);
    onStderr = true;
    const std::lock_guard lock(sink.mutex);
    if (sink.presenter == nullptr || sink.presenter == presenter) {
      if (sink.kept.size() == kMaxKeptMessages) sink.kept.pop_front();
      sink.kept.push_back(std::move(message));
      return;
    }
    presenter = sink.presenter;
  }
}

void Hold(std::vector<Message>& held, Message message) {
  if (held.size() == kMaxKeptMessages) held.erase(held.begin());
  held.push_back(std::move(message));
}

}  // namespace

void ShowMessage(std::string_view text, MessageIcon icon) {
  Message message{std::string(text), icon};
  Sink& sink = TheSink();
  {
    const std::lock_guard lock(sink.mutex);
    if (sink.captured.size() == kMaxCapturedMessages) sink.captured.pop_front();
    sink.captured.push_back(message);
  }
  if (t_hold != nullptr) {
    WriteMessageLine(text);
    Hold(t_hold->held_, std::move(message));
    return;
  }
  Deliver(std::move(message), false);
}

void ReturnMessage(Message message) { Deliver(std::move(message), false); }

void MakeMessageStore() { TheSink(); }

HeldMessages::HeldMessages() : outer_(t_hold) { t_hold = this; }

HeldMessages::~HeldMessages() {
  // After Keep the chain is already restored, and t_hold may point to a newer hold that must stay.
  if (holding_) t_hold = outer_;
}

void HeldMessages::Keep() {
  if (!holding_) return;
  // The hold ends before the messages go out, so one that a presenter shows in turn is not
  // appended to held_ during this loop.
  holding_ = false;
  t_hold = outer_;
  for (Message& message : held_) {
    if (outer_ != nullptr) {
      Hold(outer_->held_, std::move(message));
    } else {
      Deliver(std::move(message), true);
    }
  }
  held_.clear();
}

void WriteMessageLine(std::string_view text) {
  const std::string line = "Orvanta: " + OneLine(text) + "\n";
  std::fputs(line.c_str(), stderr);
}

void SetMessagePresenter(std::shared_ptr<MessagePresenter> presenter) {
  Sink& sink = TheSink();
  std::deque<Message> kept;
  {
    const std::lock_guard lock(sink.mutex);
    sink.presenter = presenter;
    // Taken out under the lock but delivered after it; those the presenter refuses are queued
    // again. Removing a presenter leaves the queue alone.
    if (presenter) kept.swap(sink.kept);
  }
  for (Message& message : kept) Deliver(std::move(message), true);
}

std::vector<Message> CapturedMessages() {
  Sink& sink = TheSink();
  const std::lock_guard lock(sink.mutex);
  return {sink.captured.begin(), sink.captured.end()};
}

void ClearCapturedMessages() {
  Sink& sink = TheSink();
  const std::lock_guard lock(sink.mutex);
  sink.captured.clear();
  sink.kept.clear();
}

}  // namespace platform::os
