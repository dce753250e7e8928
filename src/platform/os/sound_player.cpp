/*
 * Plays sound files through ALSA on one background thread. A request goes into a single slot under
 * the mutex, so a newer one replaces one not yet taken, and posting also raises a generation
 * number. The thread takes the request together with the number of that moment, opens file and
 * device, and compares the number before writes and while draining; a difference ends the
 * playback. Only a failed playback shows a message, and those waiting for idle are woken after
 * each request.
 */
#include "platform/os/sound_player.h"

#include <pthread.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "platform/os/library_pin.h"
#include "platform/os/messages.h"
#include "platform/os/system_names.h"

// The library's header leaves its thread-local error handler outside its C linkage block.
extern "C" {
#include <alsa/asoundlib.h>
}

namespace platform::os {
namespace {

constexpr unsigned kLatencyMicroseconds = 500000;
// How long one wait for the device lasts before the player looks for a stop again.
constexpr int kDeviceWaitMilliseconds = 100;
constexpr auto kDrainStep = std::chrono::milliseconds(10);
constexpr std::size_t kChunkBytes = 16384;

// Installed on the player's thread only: the host's own use of the library keeps its printing.
void Quiet(const char*, int, const char*, int, const char*, va_list) {}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
struct PcmCloser {
  void operator()(snd_pcm_t* pcm) const { snd_pcm_close(pcm); }
};
using Pcm = std::unique_ptr<snd_pcm_t, PcmCloser>;

// A stopped playback is kept apart from a failed one, so that a newer file cutting in gives no
// message.
enum class Outcome { played, stopped, failed };

struct Request {
  std::string path;
  SoundFileLayout layout;
};

class Player {
 public:
  static Player& Instance() {
    static Player player;
    return player;
  }

  void Post(Request request) {
    {
      const std::lock_guard lock(mutex_);
      next_ = std::move(request);
      generation_.fetch_add(1, std::memory_order_acq_rel);  // stops what plays
      if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    }
    wake_.notify_all();
  }

  void WaitUntilIdle() {
    std::unique_lock lock(mutex_);
    // The slot is emptied before playing starts, so busy_ covers the time from then until Play has
    // returned and any message was handed on.
    idle_.wait(lock, [this] { return !next_ && !busy_; });
  }

  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

 private:
  // The destructor joins the thread, which must not happen inside dlclose, and the thread shows
  // its messages until then.
  Player() {
    KeepLibraryLoaded();
    MakeMessageStore();
  }

  // stopping_ ends the loop in Run and the raised generation ends Play; without the second, the
  // join would last until the file had played out.
  ~Player() {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
      generation_.fetch_add(1, std::memory_order_acq_rel);
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

  void Run() {
    // The host's signal handlers are not meant for this thread.
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);
    snd_lib_error_set_local(&Quiet);
    for (;;) {
      Request request;
      std::uint64_t generation = 0;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stopping_ || next_; });
        // Tested before the slot, so a request still waiting at exit is dropped.
        if (stopping_) break;
        request = std::move(*next_);
        next_.reset();
        busy_ = true;
        // Read under the lock that took the request: a Post from here on makes the number differ,
        // even before Play has begun.
        generation = generation_.load(std::memory_order_acquire);
      }
      // Runs without the mutex, so Post need not wait for the file or the device.
      if (Play(request, generation) == Outcome::failed) ShowMessage("Can't play " + request.path);
      {
        const std::lock_guard lock(mutex_);
        busy_ = false;
      }
      idle_.notify_all();
    }
    idle_.notify_all();
  }

  bool Stopped(std::uint64_t generation) const { return generation_.load(std::memory_order_acquire) != generation; }

  Outcome Play(const Request& request, std::uint64_t generation) {
    const SoundFileLayout& layout = request.layout;
    // Without a channel the frame size would be 0, and the divisions below need it positive.
    if (layout.channels < 1 || layout.rate == 0) return Outcome::failed;
    const std::size_t frame_bytes = static_cast<std::size_t>(layout.channels) * (layout.is_float ? 4 : 2);
    // A frame larger than the chunk would make chunk_bytes 0, and the file would end silently
    // instead of failing.
    if (frame_bytes > kChunkBytes) return Outcome::failed;
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(ReadablePath(request.path).c_str(), "rb"));
    if (!file || layout.data_offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()) ||
        fseeko(file.get(), static_cast<off_t>(layout.data_offset), SEEK_SET) != 0) {
      return Outcome::failed;
    }
    snd_pcm_t* opened = nullptr;
    // Non-blocking, so a full device buffer answers -EAGAIN and Write can look for a stop between
    // its waits.
    if (snd_pcm_open(&opened, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) return Outcome::failed;
    const Pcm pcm(opened);
    if (snd_pcm_set_params(pcm.get(), layout.is_float ? SND_PCM_FORMAT_FLOAT_LE : SND_PCM_FORMAT_S16_LE,
                           SND_PCM_ACCESS_RW_INTERLEAVED, static_cast<unsigned>(layout.channels), layout.rate, 1,
                           kLatencyMicroseconds) < 0) {
      return Outcome::failed;
    }
    std::array<unsigned char, kChunkBytes> chunk{};
    // Whole frames only: six 16-bit channels make 12-byte frames, so 1365 of them, 16380 bytes, go
    // into a chunk.
    const std::size_t chunk_bytes = kChunkBytes / frame_bytes * frame_bytes;
    // A file shorter than its layout says plays what it has.
    for (std::uint64_t left = layout.data_bytes / frame_bytes * frame_bytes; left > 0;) {
      const std::size_t wanted = left < chunk_bytes ? static_cast<std::size_t>(left) : chunk_bytes;
      // The division drops a frame cut off by the file's end: 10 bytes read of 4-byte frames give
      // 2 frames.
      const std::size_t frames = std::fread(chunk.data(), 1, wanted, file.get()) / frame_bytes;
      if (frames == 0) break;
      const Outcome outcome = Write(pcm.get(), chunk.data(), frames, frame_bytes, generation);
      // Throws away what the device still holds, up to about half a second of sound, so that the
      // stop is heard at once.
      if (outcome == Outcome::stopped) snd_pcm_drop(pcm.get());
      if (outcome != Outcome::played) return outcome;
      left -= frames * frame_bytes;
    }
    return Drain(pcm.get(), generation);
  }

  Outcome Write(snd_pcm_t* pcm, const unsigned char* bytes, std::size_t frames, std::size_t frame_bytes,
                std::uint64_t generation) {
    while (frames > 0) {
      if (Stopped(generation)) return Outcome::stopped;
      const snd_pcm_sframes_t written = snd_pcm_writei(pcm, bytes, frames);
      if (written == -EAGAIN || written == 0) {
        const int waited = snd_pcm_wait(pcm, kDeviceWaitMilliseconds);
        // Recovery readies the stream again after an underrun or a suspend; the 1 keeps it from
        // printing. The same frames are then tried again, since neither bytes nor frames has
        // moved.
        if (waited < 0 && snd_pcm_recover(pcm, waited, 1) < 0) return Outcome::failed;
        continue;
      }
      if (written < 0) {
        if (snd_pcm_recover(pcm, static_cast<int>(written), 1) < 0) return Outcome::failed;
        continue;
      }
      // The device may take fewer frames than offered: 1000 of 4096 four-byte frames move bytes on
      // by 4000 and leave 3096 to write.
      bytes += static_cast<std::size_t>(written) * frame_bytes;
      frames -= static_cast<std::size_t>(written);
    }
    return Outcome::played;
  }

  // The device's poll answers at once while it drains, so the player waits on its own wake-up.
  Outcome Drain(snd_pcm_t* pcm, std::uint64_t generation) {
    const int drained = snd_pcm_drain(pcm);
    // On a non-blocking device -EAGAIN means that frames are still playing out, which the loop
    // below waits for.
    if (drained < 0 && drained != -EAGAIN) return Outcome::failed;
    while (snd_pcm_state(pcm) == SND_PCM_STATE_DRAINING) {
      std::unique_lock lock(mutex_);
      // The generation changes under this mutex, so no stop slips in between the test and the
      // wait. A timeout goes round to ask the device's state again.
      if (wake_.wait_for(lock, kDrainStep, [&] { return Stopped(generation); })) {
        lock.unlock();
        snd_pcm_drop(pcm);
        return Outcome::stopped;
      }
    }
    return Outcome::played;
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::optional<Request> next_;
  // Changed under the mutex but atomic, because Write compares it without taking the lock.
  std::atomic<std::uint64_t> generation_{0};
  bool busy_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace

void PlaySoundFile(std::string path, const SoundFileLayout& layout) {
  Player::Instance().Post({std::move(path), layout});
}

void WaitForSoundPlayer() { Player::Instance().WaitUntilIdle(); }

}  // namespace platform::os
