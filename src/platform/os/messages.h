#pragma once
// The one call that shows a message to the user. Every message goes to a presenter when one is
// installed and takes it (the editor's message box, once there is a GUI), otherwise to stderr as
// one line; tests read a capture of every message shown. Never call it on the audio thread:
// engine messages are queued and shown at idle.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::os {

enum class MessageIcon { none, information, exclamation, error };

struct Message {
  std::string text;
  MessageIcon icon = MessageIcon::none;

  bool operator==(const Message&) const = default;
};

class MessagePresenter {
 public:
  virtual ~MessagePresenter() = default;
  // Shows the message; answers false when it could not (no window open), so that it goes to
  // stderr instead. It runs with no lock of the message sink held.
  virtual bool Present(const Message& message) = 0;
};

void ShowMessage(std::string_view text, MessageIcon icon = MessageIcon::none);

// The message as the stderr line of a message no presenter took.
void WriteMessageLine(std::string_view text);

// Installs the presenter (nullptr removes it). A message being shown keeps the presenter it
// started with alive until it returns.
void SetMessagePresenter(std::shared_ptr<MessagePresenter> presenter);

// The capture keeps the most recent messages only, so that a long session cannot grow it
// without bound.
inline constexpr std::size_t kMaxCapturedMessages = 1000;

// Every message shown since the last clear, oldest first.
std::vector<Message> CapturedMessages();
void ClearCapturedMessages();

}  // namespace platform::os
