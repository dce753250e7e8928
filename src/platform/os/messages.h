#pragma once
// The one call that shows a message to the user. Every message goes to a presenter when one is
// installed and takes it (the editor's message box, once there is a GUI), otherwise to stderr as
// one line and into the kept messages, which the next presenter installed shows (a host mostly
// resumes a plug-in with its editor closed, and the user learns of a patch that cannot run when
// the editor opens). Tests read a capture of every message shown. Never call it on the audio
// thread: engine messages are queued and shown at idle.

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

// Installs the presenter (nullptr removes it) and hands it the kept messages, oldest first. A
// message being shown keeps the presenter it started with alive until it returns.
void SetMessagePresenter(std::shared_ptr<MessagePresenter> presenter);

// The newest messages that no presenter took, in order.
inline constexpr std::size_t kMaxKeptMessages = 32;

// Makes the store of messages now. Statics go in the reverse order of their making, so a static
// whose thread shows messages until its destructor joins it makes the store first: the store
// then outlives it.
void MakeMessageStore();

// A message that a presenter took but could not show after all (its window went first): on as if
// none had taken it.
void ReturnMessage(Message message);

// While one lives, the messages that this thread shows go to stderr only and are held here: Keep
// hands them on as any other message (to a presenter or the kept ones), without a second stderr
// line; without Keep they end with it. An effect that may be refused makes one around its making,
// so that a refused effect's messages never show in another effect's editor.
class HeldMessages {
 public:
  HeldMessages();
  ~HeldMessages();
  HeldMessages(const HeldMessages&) = delete;
  HeldMessages& operator=(const HeldMessages&) = delete;

  // Ends the hold; later messages go on as any others.
  void Keep();

 private:
  friend void ShowMessage(std::string_view text, MessageIcon icon);

  std::vector<Message> held_;  // the newest kMaxKeptMessages
  HeldMessages* outer_;
  bool holding_ = true;
};

// The capture keeps the most recent messages only, so that a long session cannot grow it
// without bound.
inline constexpr std::size_t kMaxCapturedMessages = 1000;

// Every message shown since the last clear, oldest first.
std::vector<Message> CapturedMessages();
// Also drops the kept messages, so that a test starts with none waiting for an editor.
void ClearCapturedMessages();

}  // namespace platform::os
