#include "platform/os/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/os/library_pin.h"
#include "platform/os/messages.h"
#include "platform/os/system_names.h"

extern char** environ;

namespace platform::os {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::size_t SkipBlanks(std::string_view line, std::size_t i) {
  while (i < line.size() && IsBlank(line[i])) ++i;
  return i;
}

// The program word: up to a blank, or a quoted stretch taken as it is.
std::size_t ReadProgramWord(std::string_view line, std::size_t i, std::string& word) {
  if (line[i] == '"') {
    const std::size_t close = line.find('"', i + 1);
    const std::size_t end = close == std::string_view::npos ? line.size() : close;
    word.assign(line.substr(i + 1, end - i - 1));
    return close == std::string_view::npos ? end : end + 1;
  }
  std::size_t end = i;
  while (end < line.size() && !IsBlank(line[end])) ++end;
  word.assign(line.substr(i, end - i));
  return end;
}

std::size_t ReadWord(std::string_view line, std::size_t i, std::string& word) {
  bool quoted = false;
  while (i < line.size()) {
    const char c = line[i];
    if (c == '\\') {
      std::size_t count = 0;
      while (i + count < line.size() && line[i + count] == '\\') ++count;
      i += count;
      if (i < line.size() && line[i] == '"') {
        word.append(count / 2, '\\');
        if (count % 2 == 1) {
          word += '"';
          ++i;
        }
      } else {
        word.append(count, '\\');
      }
      continue;
    }
    if (c == '"') {
      if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
        word += '"';
        i += 2;
      } else {
        quoted = !quoted;
        ++i;
      }
      continue;
    }
    if (IsBlank(c) && !quoted) break;
    word += c;
    ++i;
  }
  return i;
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view line) {
  std::vector<std::string> words;
  std::size_t i = SkipBlanks(line, 0);
  if (i == line.size()) return words;
  i = ReadProgramWord(line, i, words.emplace_back());
  for (i = SkipBlanks(line, i); i < line.size(); i = SkipBlanks(line, i)) i = ReadWord(line, i, words.emplace_back());
  return words;
}

namespace {

// A command line's words are texts, in the code page; the programs read them as the system's
// names and every other program's texts are, in UTF-8.
std::vector<std::string> SystemWords(std::vector<std::string> words) {
  for (std::string& word : words) word = SystemName(word);
  return words;
}

}  // namespace

// The process-wide thread that starts what modules post and reaps what it started.
class Launcher {
 public:
  static Launcher& Instance() {
    static Launcher launcher;
    return launcher;
  }

  void Register(CommandRequest& request) {
    const std::lock_guard lock(mutex_);
    requests_.push_back(&request);
    StartThread();
  }

  bool Queue(std::vector<std::vector<std::string>> tries, std::string failure) {
    {
      const std::lock_guard lock(mutex_);
      if (waiting_.size() >= kMaxWaitingVectors) return false;
      waiting_.push_back({std::move(tries), std::move(failure)});
      StartThread();
    }
    Wake();
    return true;
  }

  // The launcher copies requests under the mutex: once it is held, the request is free.
  void Unregister(CommandRequest& request) {
    const std::lock_guard lock(mutex_);
    requests_.erase(std::remove(requests_.begin(), requests_.end(), &request), requests_.end());
  }

  // Any thread: a write to a non-blocking event counter.
  void Wake() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(event_fd_, &one, sizeof one);
  }

 private:
  // The commands still to try, in order, and the message for when none succeeds.
  struct Chain {
    std::vector<std::vector<std::string>> tries;
    std::string failure;
  };
  struct Start {
    std::vector<std::string> words;
    std::string folder;  // empty: the launcher's own
    Chain then;          // started when this one fails
  };
  struct Child {
    pid_t pid;
    Chain then;
  };

  // Under the mutex.
  void StartThread() {
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
  }

  // The destructor joins the thread, which must not happen inside dlclose, and the thread shows
  // its messages until then.
  Launcher() : event_fd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
    KeepLibraryLoaded();
    MakeMessageStore();
  }

  ~Launcher() {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    Wake();
    if (thread_.joinable()) thread_.join();
    if (event_fd_ >= 0) ::close(event_fd_);
  }

  void Run() {
    // The host's signal handlers are not meant for this thread.
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);
    std::vector<Start> starts;
    for (;;) {
      WaitForWork();
      {
        const std::lock_guard lock(mutex_);
        if (stopping_) break;
        TakePending(starts);
      }
      for (Start& start : starts) Launch(std::move(start));
      starts.clear();
      Reap();
    }
    Reap();
  }

  // Until woken; with children running, a tenth of a second at most so that they are reaped.
  void WaitForWork() {
    pollfd wait{event_fd_, POLLIN, 0};
    ::poll(&wait, 1, children_.empty() ? -1 : 100);
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t read = ::read(event_fd_, &count, sizeof count);
  }

  void TakePending(std::vector<Start>& starts) {
    for (CommandRequest* request : requests_) {
      if (!request->pending_.load(std::memory_order_acquire)) continue;
      starts.push_back({SystemWords(SplitCommandLine(std::string_view(request->text_.data(), request->length_))),
                        request->working_folder_, {}});
      request->pending_.store(false, std::memory_order_release);
    }
    for (Chain& chain : waiting_) starts.push_back(NextOf(chain));
    waiting_.clear();
  }

  // The chain's first command, the rest to follow it.
  static Start NextOf(Chain& chain) {
    Start start{std::move(chain.tries.front()), {}, std::move(chain)};
    start.then.tries.erase(start.then.tries.begin());
    return start;
  }

  // A command that cannot start counts as failed: the next one is tried at once.
  void Launch(Start start) {
    for (;;) {
      const pid_t child = Spawn(start);
      if (child > 0) {
        children_.push_back({child, std::move(start.then)});
        return;
      }
      if (start.then.tries.empty()) {
        Failed(start.then);
        return;
      }
      start = NextOf(start.then);
    }
  }

  static void Failed(const Chain& chain) {
    if (!chain.failure.empty()) ShowMessage(chain.failure);
  }

  // The child's process id, or 0 when it did not start.
  static pid_t Spawn(Start& start) {
    if (start.words.empty()) return 0;
    std::vector<char*> argv;
    for (std::string& word : start.words) argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    if (!start.folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, start.folder.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t child = 0;
    if (::posix_spawnp(&child, argv[0], &actions, &attributes, argv.data(), environ) != 0) child = 0;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return child;
  }

  // Only the children started here: the host's own are none of the launcher's business. A child
  // that failed hands on to what follows it.
  void Reap() {
    std::vector<Chain> failed;
    std::erase_if(children_, [&](Child& child) {
      int status = 0;
      const pid_t done = ::waitpid(child.pid, &status, WNOHANG);
      if (done == child.pid) {
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) failed.push_back(std::move(child.then));
        return true;
      }
      return done < 0 && errno == ECHILD;
    });
    for (Chain& chain : failed) {
      if (chain.tries.empty()) {
        Failed(chain);
      } else {
        Launch(NextOf(chain));
      }
    }
  }

  std::mutex mutex_;
  std::vector<CommandRequest*> requests_;
  std::vector<Chain> waiting_;
  bool stopping_ = false;
  std::vector<Child> children_;  // launcher thread only
  int event_fd_;
  std::thread thread_;
};

CommandRequest::CommandRequest(std::string working_folder) : working_folder_(std::move(working_folder)) {
  Launcher::Instance().Register(*this);
}

CommandRequest::~CommandRequest() { Launcher::Instance().Unregister(*this); }

bool CommandRequest::Post(std::string_view command) {
  if (command.size() > kMaxText) return false;
  if (pending_.load(std::memory_order_acquire)) return false;
  std::memcpy(text_.data(), command.data(), command.size());
  length_ = command.size();
  pending_.store(true, std::memory_order_release);
  Launcher::Instance().Wake();
  return true;
}

bool PostArgumentVector(std::vector<std::string> words) { return PostArgumentVectors({std::move(words)}, {}); }

bool PostArgumentVectors(std::vector<std::vector<std::string>> tries, std::string failure) {
  if (tries.empty()) return false;
  for (const std::vector<std::string>& words : tries) {
    if (words.empty()) return false;
    for (const std::string& word : words) {
      if (word.find('\0') != std::string::npos) return false;
    }
  }
  return Launcher::Instance().Queue(std::move(tries), std::move(failure));
}

}  // namespace platform::os
