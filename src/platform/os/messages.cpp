#include "platform/os/messages.h"

#include <cstdio>
#include <deque>
#include <mutex>

namespace platform::os {
namespace {

struct Sink {
  std::mutex mutex;
  std::deque<Message> captured;
  std::shared_ptr<MessagePresenter> presenter;
};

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

}  // namespace

void ShowMessage(std::string_view text, MessageIcon icon) {
  Message message{std::string(text), icon};
  Sink& sink = TheSink();
  std::shared_ptr<MessagePresenter> presenter;
  {
    const std::lock_guard lock(sink.mutex);
    if (sink.captured.size() == kMaxCapturedMessages) sink.captured.pop_front();
    sink.captured.push_back(message);
    presenter = sink.presenter;
  }
  if (presenter && presenter->Present(message)) return;
  WriteMessageLine(text);
}

void WriteMessageLine(std::string_view text) {
  const std::string line = "Orvanta: " + OneLine(text) + "\n";
  std::fputs(line.c_str(), stderr);
}

void SetMessagePresenter(std::shared_ptr<MessagePresenter> presenter) {
  Sink& sink = TheSink();
  const std::lock_guard lock(sink.mutex);
  sink.presenter = std::move(presenter);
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
}

}  // namespace platform::os
