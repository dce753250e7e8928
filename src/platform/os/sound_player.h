#pragma once
// Plays a finished sound file once through the system's default sound device (ALSA's "default"
// PCM), the way a desktop plays an asynchronous system sound: one player thread per process
// reads and plays the file, the caller never waits, and a newer file stops the one still
// playing. A file that cannot be played gives one message, "Can't play <file>"; the sound
// library prints nothing of its own. Once the player is made, the library that holds it stays
// loaded (library_pin.h); its thread ends at process exit, cutting short what still plays.

#include <cstdint>
#include <string>

namespace platform::os {

// Where the interleaved little-endian frames lie in the file, and what they are.
struct SoundFileLayout {
  std::uint64_t data_offset = 0;
  std::uint64_t data_bytes = 0;
  unsigned rate = 0;
  int channels = 0;
  bool is_float = false;  // 32-bit IEEE float samples; otherwise 16-bit PCM
};

// Hands the file (native path) to the player. Not for the audio thread: it takes a lock and may
// start the player's thread.
void PlaySoundFile(std::string path, const SoundFileLayout& layout);

// Returns once the player has nothing playing or waiting to play: the join point for tests.
void WaitForSoundPlayer();

}  // namespace platform::os
