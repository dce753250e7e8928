#pragma once
// Starting outside commands without a shell and without blocking the caller.
//
// A command line is split into words by the rules Windows programs apply to their own command
// line, so that stored commands keep their meaning; an argument vector is started as it is. No
// shell sees either, so ';', '$' and the like are plain characters. One launcher thread per
// process starts the commands and reaps the children it started (and no other process); once it
// is made, the library that holds it stays loaded (library_pin.h), and it is joined at exit.

#include <array>
#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform::os {

// The words of a command line. The first word (the program) ends at the first blank or tab, or,
// when it starts with '"', at the next '"', and its backslashes are plain. In later words blanks
// and tabs separate outside quotes; '"' opens and closes quoting ("" inside quotes is one '"');
// 2n backslashes before a '"' give n backslashes and the '"' acts; 2n + 1 give n and a plain '"';
// other backslashes are plain.
std::vector<std::string> SplitCommandLine(std::string_view line);

// One module's way to the launcher. Made and destroyed on a thread that may block (it registers
// with the launcher, starting it on first use); Post is for the audio thread.
class CommandRequest {
 public:
  // The longest command text that is started.
  static constexpr std::size_t kMaxText = 32767;

  // Commands start in that folder (native form).
  explicit CommandRequest(std::string working_folder);
  // Waits while the launcher copies a pending request.
  ~CommandRequest();
  CommandRequest(const CommandRequest&) = delete;
  CommandRequest& operator=(const CommandRequest&) = delete;

  // Hands the command to the launcher: no allocation, lock or wait. Its words go to the program
  // in UTF-8 (SystemName): the command is a text, in the code page. A request while the last
  // one still waits merges with it (false); a text longer than kMaxText is not started (false).
  bool Post(std::string_view command);

 private:
  friend class Launcher;

  std::string working_folder_;
  std::atomic<bool> pending_{false};
  std::size_t length_ = 0;
  std::array<char, kMaxText> text_{};
};

// Starts the program words[0] (looked up on PATH) with the other words as its arguments, each as
// it is; the child keeps the caller's working folder. For a thread that may block (the window
// thread): the words are queued for the launcher. False when nothing will start: no words, a
// word holding a NUL byte, or kMaxWaitingVectors still waiting.
inline constexpr std::size_t kMaxWaitingVectors = 64;
bool PostArgumentVector(std::vector<std::string> words);

// The same for a command that may fail, with what to do then: each vector starts only once the
// one before could not start (its program is not on PATH) or ended with a status other than 0;
// when the last fails too, the failure message, unless it is empty, is shown from the launcher's
// thread. False, and nothing starts, when PostArgumentVector would refuse any of them.
bool PostArgumentVectors(std::vector<std::vector<std::string>> tries, std::string failure);

}  // namespace platform::os
