// The sound player's one rule beyond playing: a newer file stops the one still playing.
#include "platform/os/sound_player.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <thread>

#include "platform/os/messages.h"
#include "platform/os/temp_folder.h"
#include "support/captured_texts.h"
#include "support/sound_configuration.h"

namespace {

std::string Pattern(std::size_t size, int step) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * static_cast<std::size_t>(step) % 251);
  return bytes;
}

// The device writes into a pipe that the test empties, so the first file is still playing, its
// writes held up by the full pipe, when the second is handed over; the pipe is opened for
// writing too, so that it never reads as closed between the two.
TEST(SoundPlayer, ANewerFileStopsTheOneStillPlaying) {
  TempFolder folder;
  const std::string pipe = folder.Path() + "/device";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const os_test::SoundConfiguration configuration(
      folder.Write("device.conf", os_test::SoundConfiguration::FileDevice(pipe)));
  const int device = ::open(pipe.c_str(), O_RDWR | O_NONBLOCK);
  const int idle = ::eventfd(0, EFD_NONBLOCK);
  ASSERT_GE(device, 0);
  ASSERT_GE(idle, 0);
  std::string played;
  // One read at most empties the pipe once; while the test reads, the player writes on.
  const auto take_once = [&] {
    char bytes[65536];
    const ssize_t got = ::read(device, bytes, sizeof bytes);
    if (got > 0) played.append(bytes, static_cast<std::size_t>(got));
    return got > 0;
  };
  const auto take = [&] {
    while (take_once()) {
    }
  };
  // Far more than the pipe and the device's buffer hold.
  const std::string first = Pattern(std::size_t{8} << 20, 7);
  const std::string second = Pattern(4000, 3);
  const auto layout = [](const std::string& data) {
    return platform::os::SoundFileLayout{0, data.size(), 44100, 1, false};
  };
  platform::os::ClearCapturedMessages();

  platform::os::PlaySoundFile(folder.Write("first.raw", first), layout(first));
  pollfd playing{device, POLLIN, 0};
  ASSERT_EQ(::poll(&playing, 1, -1), 1);
  ASSERT_TRUE(take_once());
  platform::os::PlaySoundFile(folder.Write("second.raw", second), layout(second));
  std::jthread waiter([&] {
    platform::os::WaitForSoundPlayer();
    const std::uint64_t one = 1;
    EXPECT_EQ(::write(idle, &one, sizeof one), static_cast<ssize_t>(sizeof one));
  });
  for (bool done = false; !done;) {
    pollfd ready[2] = {{device, POLLIN, 0}, {idle, POLLIN, 0}};
    ASSERT_GT(::poll(ready, 2, -1), 0);
    done = (ready[1].revents & POLLIN) != 0;
    take();
  }
  waiter.join();
  ::close(device);
  ::close(idle);

  ASSERT_GT(played.size(), second.size());
  const std::size_t of_first = played.size() - second.size();
  EXPECT_LT(of_first, first.size()) << "the first file was cut short";
  EXPECT_TRUE(played.compare(0, of_first, first, 0, of_first) == 0) << "a beginning of the first file";
  EXPECT_TRUE(played.compare(of_first, second.size(), second) == 0) << "then all of the second";
  EXPECT_TRUE(os_test::CapturedTexts().empty()) << "a stop is no failure";
}

}  // namespace
