/*
 * Forks a child for a check body and receives its verdict over a pipe as a letter and a detail
 * text. The parent reads until the pipe closes or the deadline passes, kills a child that is late,
 * reaps it, and then combines exit status and answer into a result. A pass therefore needs both a
 * clean exit and a reported "P".
 */
#include "ovhost/check_runner.h"

#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>

#include "ovhost/arguments.h"
#include "ovhost/checks.h"

namespace ovhost {

namespace {

// The detail is printed within a single result line, so line breaks from an exception text become
// spaces.
std::string oneLine(std::string text) {
  for (char& c : text) {
    if (c == '\n' || c == '\r') {
      c = ' ';
    }
  }
  return text;
}

// The child's whole answer: one letter for the verdict, then the detail.
std::string runBody(const std::function<void()>& body) {
  try {
    body();
    return "P";
  } catch (const CheckSkipped& skipped) {
    // This handler must stay ahead of the std::exception one: CheckSkipped derives from it, and a
    // skip would otherwise be reported as a failure.
    return "S" + oneLine(skipped.what());
  } catch (const std::exception& error) {
    return "F" + oneLine(error.what());
  } catch (...) {
    return "Fan exception that is not a std::exception";
  }
}

[[noreturn]] void runChild(const std::function<void()>& body, int resultFd) {
  // A crash is an ordinary outcome here, so it should not leave a core file behind.
  const rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
  // Whatever the plug-in prints stays out of the check lines.
  dup2(STDERR_FILENO, STDOUT_FILENO);
  const std::string answer = runBody(body);
  std::size_t written = 0;
  // write may take only part of the answer, so it continues from what has been accepted.
  while (written < answer.size()) {
    const ssize_t n = write(resultFd, answer.data() + written, answer.size() - written);
    if (n <= 0) {
      // The non-zero status makes fromStatus discard whatever part of the answer got through.
      _exit(3);
    }
    written += static_cast<std::size_t>(n);
  }
  // No exit handlers: they belong to the parent and to the plug-in's unloaded library.
  _exit(0);
}

// Reads the child's answer until it closes its end or the time is up; false on time-out.
bool readAnswer(int fd, double timeoutSeconds, std::string& answer) {
  using Clock = std::chrono::steady_clock;
  // A steady clock keeps changes of the system time from moving the deadline.
  const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double>(timeoutSeconds));
  char buffer[4096];
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) {
      return false;
    }
    pollfd poller{fd, POLLIN, 0};
    // The wait is cut to at most a second, which keeps the cast to int in range for long
    // time-outs; the loop then checks the deadline again.
    const int ready = poll(&poller, 1, static_cast<int>(std::min<long long>(left, 1000)));
    if (ready < 0 && errno != EINTR) {
      return true;
    }
    if (ready <= 0) {
      continue;
    }
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      // Zero means that the write end is closed everywhere, which happens on a crash as well as
      // after a full answer. The answer may be empty here, and fromStatus sorts that out.
      return true;
    }
    answer.append(buffer, static_cast<std::size_t>(n));
  }
}

CheckResult fromStatus(int status, const std::string& answer) {
  if (WIFSIGNALED(status)) {
    const int signal = WTERMSIG(status);
    return {Verdict::fail,
            "crashed: signal " + std::to_string(signal) + " (" + strsignal(signal) + ")"};
  }
  // The empty answer matters on its own: a plug-in that calls exit(0) during a check leaves status
  // 0 but no verdict.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || answer.empty()) {
    return {Verdict::fail, "crashed: its process exited with status " +
                               std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) +
                               " before reporting"};
  }
  // "Sno programs" splits into the letter S and the detail "no programs".
  const std::string detail = answer.substr(1);
  switch (answer[0]) {
    case 'P':
      return {Verdict::pass, {}};
    case 'S':
      return {Verdict::skip, detail};
    default:
      return {Verdict::fail, detail};
  }
}

}  // namespace

CheckResult runIsolated(const std::function<void()>& body, double timeoutSeconds) {
  int fds[2];
  if (pipe(fds) != 0) {
    return {Verdict::fail, std::string("cannot make a pipe: ") + std::strerror(errno)};
  }
  // Empties the stdio buffers before the fork; otherwise the child would hold a copy of pending
  // text and could print it a second time.
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) {
    close(fds[0]);
    close(fds[1]);
    return {Verdict::fail, std::string("cannot start a process: ") + std::strerror(errno)};
  }
  if (child == 0) {
    close(fds[0]);
    runChild(body, fds[1]);
  }
  // The parent must drop its own write end before reading, or the end of file would not arrive
  // when the child exits.
  close(fds[1]);
  std::string answer;
  const bool finished = readAnswer(fds[0], timeoutSeconds, answer);
  close(fds[0]);
  if (!finished) {
    // SIGKILL cannot be caught or ignored, so the waitpid below is not held up by a hanging
    // plug-in. The child is reaped in either case and leaves no zombie.
    kill(child, SIGKILL);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // Tested before the status, which would otherwise report the parent's own kill as a crash by
  // signal.
  if (!finished) {
    return {Verdict::fail, "timed out after " + formatNumber(timeoutSeconds, 0) + " s"};
  }
  return fromStatus(status, answer);
}

}  // namespace ovhost
