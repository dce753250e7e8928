// A host that closes the effect and unloads the library right after: a recording finished as the
// engine stops goes to the sound player then, and dlclose must return whenever it comes. Each
// round runs in a child process (the plug-in loaded there with dlopen, as a host loads it) under
// a time limit, so a hang fails the round instead of the test program.

#include <dlfcn.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "document/cug.h"
#include "document/plug.h"
#include "platform/vst/aeffect.h"
#include "plugin/effect/effect_fixture.h"
#include "support/sound_configuration.h"

namespace effect_test {
namespace {

constexpr int kBlock = 64;
constexpr int kBlocks = 40;
constexpr std::uintmax_t kSampleBytes = kBlock * kBlocks * 2;  // mono, 16 bits
constexpr std::uintmax_t kRecordedBytes = 44 + kSampleBytes;
// Far beyond one round, which takes a fraction of a second (a few under the sanitizers).
constexpr auto kRoundLimit = std::chrono::seconds(30);

// What the child writes to its pipe as it gets there.
constexpr char kUnloaded = 'u';
constexpr char kPlayed = 'p';

VstIntPtr Answer(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
  return opcode == audioMasterVersion ? 2300 : 0;
}

std::uintmax_t SizeOf(const std::filesystem::path& path) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  return error ? 0 : size;
}

// The child's whole life: load, record a short file, close, wait `delay`, unload; then wait for
// the recording to have played to its end (the player goes on after dlclose) and exit normally,
// which destroys the library's statics.
[[noreturn]] void HostRound(const std::string& library, std::chrono::microseconds delay,
                            const std::filesystem::path& played, int report) {
  const auto say = [report](char what) { return ::write(report, &what, 1) == 1; };
  void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  const auto entry = handle ? reinterpret_cast<VstPluginEntryProc>(dlsym(handle, "VSTPluginMain")) : nullptr;
  AEffect* effect = entry ? entry(&Answer) : nullptr;
  if (effect == nullptr) std::_Exit(2);
  const auto dispatch = [effect](VstInt32 opcode, VstIntPtr value = 0, float opt = 0.0f) {
    return effect->dispatcher(effect, opcode, 0, value, nullptr, opt);
  };
  dispatch(effOpen);
  dispatch(effSetSampleRate, 0, 48000.0f);
  dispatch(effSetBlockSize, kBlock);
  dispatch(effMainsChanged, 1);
  std::vector<float> left(kBlock), right(kBlock);
  std::array<float*, 2> outputs{left.data(), right.data()};
  for (int i = 0; i < kBlocks; ++i) effect->processReplacing(effect, nullptr, outputs.data(), kBlock);
  dispatch(effMainsChanged, 0);
  dispatch(effClose);
  for (const auto until = std::chrono::steady_clock::now() + delay; std::chrono::steady_clock::now() < until;) {
  }
  dlclose(handle);
  if (!say(kUnloaded)) std::_Exit(3);
  while (SizeOf(played) < kSampleBytes) ::usleep(1000);
  if (!say(kPlayed)) std::_Exit(3);
  std::exit(0);
}

// Reads the child's next report; false when the time limit passed first or the child ended.
bool Await(int report, char expected) {
  pollfd ready{report, POLLIN, 0};
  const int milliseconds = static_cast<int>(std::chrono::milliseconds(kRoundLimit).count());
  char got = 0;
  return ::poll(&ready, 1, milliseconds) == 1 && ::read(report, &got, 1) == 1 && got == expected;
}

// An oscillator recorded to the file, "Play Wavefile" on as it comes.
std::vector<std::uint8_t> RecordingProject(const std::filesystem::path& file) {
  Project project("Recording");
  CUG& oscillator = project.Add("Oscillator");
  CUG& recorder = project.Add("Wave Recorder");
  project.Connect(oscillator.GetPlug("Audio Out"), recorder.GetPlug("Left (Mono)"));
  recorder.GetPlug("File Name")->SetValue(file.string());
  return project.Bytes();
}

TEST(EffectUnload, DlcloseReturnsAtAnyMomentAfterARecordingsEffClose) {
  const PluginCopy copy("Unload", {});
  const std::filesystem::path folder = std::filesystem::path(copy.Path()).parent_path();
  const std::filesystem::path recording = folder / "out.wav", played = folder / "played.raw";
  copy.WriteProject(RecordingProject(recording));
  const std::filesystem::path device = folder / "device.conf";
  std::ofstream(device) << os_test::SoundConfiguration::FileDevice(played.string());
  const os_test::SoundConfiguration configuration(device.string());

  for (int step = 0; step <= 20; ++step) {
    const auto delay = std::chrono::microseconds(step * 250);
    SCOPED_TRACE("dlclose " + std::to_string(delay.count()) + " us after effClose");
    std::filesystem::remove(recording);
    std::filesystem::remove(played);
    std::array<int, 2> pipe_ends{};
    ASSERT_EQ(::pipe(pipe_ends.data()), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipe_ends[0]);
      HostRound(copy.Path(), delay, played, pipe_ends[1]);
    }
    ::close(pipe_ends[1]);
    const bool unloaded = Await(pipe_ends[0], kUnloaded);
    const bool played_out = unloaded && Await(pipe_ends[0], kPlayed);
    ::close(pipe_ends[0]);
    if (!played_out) ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(unloaded) << "dlclose did not return";
    EXPECT_TRUE(played_out) << "the recording did not play to its end";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the host did not end well: " << status;
    EXPECT_EQ(SizeOf(recording), kRecordedBytes);
    if (!played_out) break;  // one hang shows the fault; the others would only cost their limit
  }
}

}  // namespace
}  // namespace effect_test
