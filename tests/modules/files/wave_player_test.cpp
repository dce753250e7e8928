// "Wave Player" and "Audio In": what files load or are refused, levels, pitch, the streaming
// buffer's timing, loops, and bad data that ends playback instead of breaking it.
#include <gtest/gtest.h>

#include <cmath>
#include <bit>
#include <limits>
#include <numbers>

#include "modules/files/ug_wave_in.h"
#include "support/signal_measure.h"
#include "wave_patch.h"

namespace files_test {
namespace {

using engine_test::MeasureFrequency;
using engine_test::Peak;

// The rate of most sox files here, so that at 5 V one output sample takes one file frame.
constexpr float kRate = 32000.0f;
// At this rate a step is exactly one frame, so every output is one file sample as it is.
constexpr float kExactRate = 32768.0f;

// Each value is its own index, so a played value tells which frame it came from in a mono file. In
// a stereo file frame n holds 2n on the left and 2n + 1 on the right.
std::vector<int> Ramp(int frames) {
  std::vector<int> samples(static_cast<std::size_t>(frames));
  for (int i = 0; i < frames; ++i) samples[static_cast<std::size_t>(i)] = i;
  return samples;
}

// gtest makes a new fixture for each test, so the folder and the embedded files start empty.
// Within a test, Build replaces the bench and points player, the feeds and the probes at the new
// one.
class WavePlayerTest : public ::testing::Test, public WavePatch {};

TEST_F(WavePlayerTest, RefusedFilesGiveTheirMessageOnceAndPlayNothing) {
  const std::string kNotSupported16 =
      "This WAVE file format is not supported.  Convert it to 16 bit uncompressed mono or stereo.";
  const std::string kNotSupportedTag = "This WAVE file format is not supported.  Convert it to PCM or Float.";
  const std::string kNotValid = "This is not a valid WAVE file format";
  const Bytes some_data = Pcm16({1, 2, 3, 4});
  // Offset 16 follows the 12 bytes of the RIFF header and the four of "fmt ", so it is the low
  // byte of that chunk's size.
  Bytes short_format = WavFile({}, some_data);
  short_format[16] = 14;  // the "fmt " chunk's size: two bytes of it become a chunk of their own
  struct Case {
    const char* name;
    std::string sox;  // sox arguments, or empty for the bytes
    Bytes bytes;
    std::string message;
  };
  // The message shows which check refused the file. 64-bit float has an accepted tag and fails on
  // its width, so it gets the 16-bit message; an unknown tag or sub-format gets the PCM or Float
  // one.
  const Case cases[] = {
      {"24-bit PCM", "-r 32000 -c 1 -t wavpcm -b 24", {}, kNotSupported16},
      {"24-bit extensible", "-r 32000 -c 1 -b 24", {}, kNotSupported16},
      {"32-bit PCM extensible", "-r 32000 -c 2 -b 32", {}, kNotSupported16},
      {"extensible of another family", "", ExtensibleWavFile({}, some_data, Bytes(14, 0x11)), kNotSupportedTag},
      {"extensible without its extension", "", WavFile({.tag = 0xFFFE}, some_data), kNotSupportedTag},
      {"IMA ADPCM", "-r 32000 -c 1 -e ima-adpcm", {}, kNotSupportedTag},
      {"three channels", "-r 32000 -c 3 -b 16", {}, "Multichannel WAVE file format is not supported"},
      {"64-bit float", "", WavFile({.tag = 3, .bits = 64}, Bytes(64, 0)), kNotSupported16},
      {"not a WAVE form", "", Riff("AVI ", {FormatChunk({}), Chunk("data", some_data)}), kNotValid},
      {"no data", "", Riff("WAVE", {FormatChunk({})}), kNotValid},
      {"no format", "", Riff("WAVE", {Chunk("data", some_data)}), kNotValid},
      {"format under 16 bytes", "", short_format, kNotValid},
      {"no channels", "", WavFile({.channels = 0}, some_data), kNotValid},
      {"rate 0", "", WavFile({.rate = 0}, some_data), kNotValid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = std::string(c.name) + ".wav";
    if (c.sox.empty()) {
      Write(name, c.bytes);
    } else if (!SoxWrite(Path(name), c.sox, "synth 0.01 sine 1000")) {
      // SoxWrite has already recorded the failure; going on lets the other cases still run.
      continue;
    }
    Build(kRate, name);
    bench->Run(2000);
    // Comparing the whole list proves that the message came once and that nothing else was
    // reported. "Player" is the module title that Build gives.
    EXPECT_EQ(Messages(), std::vector<std::string>{"Player : " + c.message});
    EXPECT_FALSE(player->HasFile());
    EXPECT_FALSE(EverRan());
  }

  Write("text.wav", Bytes{'h', 'e', 'l', 'l', 'o'});
  // A file that is not RIFF and a file that does not exist give the same message, with the name as
  // it was typed: "missing" appears without an extension.
  for (const char* name : {"text.wav", "missing"}) {
    SCOPED_TRACE(name);
    Build(kRate, name);
    bench->Run(2000);
    EXPECT_EQ(Messages(), std::vector<std::string>{
                              "Player : Can't open: " + std::string(name) +
                              ". Check: filename is correct, check it's a WAVE file, check your directory settings "
                              "(Audio/Preferences)"});
    EXPECT_FALSE(EverRan());
  }
}

// Full scale plays at 0.5 (5 V) whatever the sample size.
TEST_F(WavePlayerTest, LevelsOfSixteenBitAndEightBitFiles) {
  for (const char* bits : {"16", "8"}) {
    SCOPED_TRACE(bits);
    // Half volume of a full scale that plays at 0.5 gives the peak of 0.25 expected below.
    ASSERT_TRUE(SoxWrite(Path("sine.wav"), std::string("-r 32000 -c 1 -t wavpcm -b ") + bits, "synth 0.5 sine 1000 vol 0.5"));
    Build(kRate, "sine.wav");
    bench->Run(16000);
    EXPECT_TRUE(Messages().empty());
    // One step of an 8-bit file is 0.5 / 128 = 0.0039 at the output, so the tolerance of 0.005
    // leaves room for one step of rounding.
    EXPECT_NEAR(Peak(left->From(100)), 0.250, 0.005);
    EXPECT_EQ(left->GetSamples(), right->GetSamples()) << "mono plays on both outputs";
  }

  // A LIST before "fmt " and an odd-sized chunk before the data are passed over.
  const std::vector<Bytes> odd_chunk{Chunk("junk", Bytes{1, 2, 3})};
  // 8-bit WAV samples are unsigned with silence at 128, so a byte plays as (byte - 128) / 256: 255
  // gives 127 / 256 = 0.49609375 and 0 gives -0.5.
  for (const auto& [byte, level] : {std::pair{255, 0.49609375}, std::pair{128, 0.0}, std::pair{0, -0.5}}) {
    SCOPED_TRACE(byte);
    const Bytes data(6000, static_cast<std::uint8_t>(byte));
    // RIFF chunks start on even offsets, so the 3-byte chunk is followed by a pad byte. A reader
    // that moved on by the bare size would look for "data" one byte too early.
    Write("eight.wav", Riff("WAVE", {List("INFO", {Chunk("INAM", Bytes{'x', 0})}), FormatChunk({.bits = 8}),
                                     Chunk("junk", Bytes{1, 2, 3}), Chunk("data", data)}));
    Build(kRate, "eight.wav");
    bench->Run(3000);
    EXPECT_TRUE(Messages().empty());
    EXPECT_NEAR(left->GetSamples()[2000], level, 1e-6);
  }

  // A float tag on 16-bit samples reads them as PCM.
  Write("tagged.wav", WavFile({.tag = 3}, Pcm16(std::vector<int>(3000, 8000))));
  Build(kRate, "tagged.wav");
  bench->Run(3000);
  EXPECT_TRUE(Messages().empty());
  EXPECT_NEAR(left->GetSamples()[2000], 8000.0 / 65536.0, 1e-6);
}

// The extensible header names its format in the sub-format's tag: PCM and float files in it
// play as they do in the plain one.
TEST_F(WavePlayerTest, ExtensibleFilesPlayAsTheirSubFormat) {
  Bytes quarter;
  // Float full scale is 1.0 and plays at 0.5, so 0.25 comes out as the 0.125 in the table.
  for (int i = 0; i < 6000; ++i) AppendU32(quarter, std::bit_cast<std::uint32_t>(0.25f));
  struct Case {
    const char* name;
    Bytes file;
    double level;
  };
  const Case cases[] = {
      {"16-bit mono", ExtensibleWavFile({}, Pcm16(std::vector<int>(3000, 8000))), 8000.0 / 65536.0},
      {"16-bit stereo", ExtensibleWavFile({.channels = 2}, Pcm16(std::vector<int>(6000, -8000))), -8000.0 / 65536.0},
      {"32-bit float", ExtensibleWavFile({.tag = 3, .bits = 32}, quarter), 0.125},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write("extensible.wav", c.file);
    Build(kRate, "extensible.wav");
    bench->Run(3000);
    EXPECT_TRUE(Messages().empty());
    // Sample 2000 lies inside the shortest of these files: 6000 stereo values are 3000 frames.
    EXPECT_NEAR(left->GetSamples()[2000], c.level, 1e-6);
    EXPECT_NEAR(right->GetSamples()[2000], c.level, 1e-6);
  }
}

TEST_F(WavePlayerTest, TheOutputsStopWhenTheBufferRunsDry) {
  struct Case {
    int frames;
    std::uint16_t channels;
    sample_clock stop;
  };
  // The stop depends on whole buffer fills, not on the exact frame count. The times fit fills of
  // 4088 mono or 2040 stereo frames with the stop 4 samples before the last one's end: 1 and 4088
  // frames give 4088 - 4 = 4084, 10000 mono frames take three fills, 3 x 4088 - 4 = 12260, and
  // 10000 stereo frames take five, 5 x 2040 - 4 = 10196.
  for (const Case& c : {Case{1, 1, 4084}, Case{4088, 1, 4084}, Case{10000, 1, 12260}, Case{10000, 2, 10196}}) {
    SCOPED_TRACE(testing::Message() << c.frames << " frames, " << c.channels << " channels");
    Write("dry.wav", WavFile({.channels = c.channels}, Pcm16(std::vector<int>(
                                                           static_cast<std::size_t>(c.frames * c.channels), 1000))));
    Build(kRate, "dry.wav");
    bench->Run(14000);
    // Exactly one run and one stop: a refill must not announce a new state in between.
    ASSERT_EQ(left->GetStates().size(), 2u);
    EXPECT_EQ(left->GetStates().front(), (engine_test::AudioProbe::StateChange{0, ST_RUN}));
    EXPECT_EQ(StopTime(), c.stop);
    EXPECT_EQ(right->GetStates().back().time, c.stop);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_TRUE(player->IsSuspended()) << "asleep once the outputs are quiet";
  }
}

TEST_F(WavePlayerTest, PitchFollowsTheRatesAndOneVoltPerOctave) {
  struct Case {
    const char* name;
    float engine_rate;
    int file_rate;
    float pitch;
    double frequency;
  };
  // 5 V plays the file at its own pitch whatever the two rates are. 7 V is two octaves higher, so
  // 1000 Hz becomes 4000 Hz.
  for (const Case& c : {Case{"44.1 kHz file, 96 kHz engine", 96000.0f, 44100, 0.5f, 1000.0},
                        Case{"44.1 kHz file and engine", 44100.0f, 44100, 0.5f, 1000.0},
                        Case{"7 V", 48000.0f, 48000, 0.7f, 4000.0}}) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(SoxWrite(Path("tone.wav"), "-r " + std::to_string(c.file_rate) + " -c 1 -b 16", "synth 2 sine 1000"));
    Build(c.engine_rate, "tone.wav", 1.0f, c.pitch);
    // A quarter of a second keeps the two-second tone from ending, also at 7 V, where it uses up
    // one second of the file.
    bench->Run(static_cast<std::int64_t>(c.engine_rate / 4));
    EXPECT_NEAR(MeasureFrequency(left->From(200), c.engine_rate), c.frequency, 0.05);
  }
}

// Off the file's own rate every output is interpolated between frames: each, also the last
// before a refill, comes out as the sine that the file holds, within the 16-bit floor.
TEST_F(WavePlayerTest, EveryReadAcrossTheRefillsIsTheFilesSine) {
  // Against the 48 kHz file each output moves on by 48000 / 44100 = 1.088 frames, so nearly all
  // reads fall between two frames.
  constexpr float kEngineRate = 44100.0f;
  for (int channels : {1, 2}) {
    SCOPED_TRACE(testing::Message() << channels << " channels");
    ASSERT_TRUE(SoxWrite(Path("tone.wav"), "-r 48000 -c " + std::to_string(channels) + " -b 16", "synth 1 sine 440"));
    Build(kEngineRate, "tone.wav");
    // 40000 outputs use about 43540 of the file's 48000 frames, so the tone is still sounding at
    // the end.
    bench->Run(40000);  // past 10 refills of a mono file, 21 of a stereo one
    for (const engine_test::AudioProbe* probe : {left, right}) {
      const std::vector<float> played = probe->From(100);
      // The sine's two parts by least squares, then the largest sample off it.
      const double w = 2.0 * std::numbers::pi * 440.0 / kEngineRate;
      // Sums for the normal equations of a * sin + b * cos. Fitting both parts leaves level and
      // phase free, so neither has to be known beforehand; the frequency is fixed, and a drift in
      // pitch would show up as error.
      double ss = 0.0, sc = 0.0, cc = 0.0, xs = 0.0, xc = 0.0;
      for (std::size_t n = 0; n < played.size(); ++n) {
        const double s = std::sin(w * static_cast<double>(n));
        const double c = std::cos(w * static_cast<double>(n));
        ss += s * s;
        sc += s * c;
        cc += c * c;
        xs += played[n] * s;
        xc += played[n] * c;
      }
      const double determinant = ss * cc - sc * sc;
      const double a = (xs * cc - xc * sc) / determinant;
      const double b = (xc * ss - xs * sc) / determinant;
      // A silent output would fit a = b = 0 without any error, so the amplitude is checked first;
      // a full-scale sine comes out near 0.5.
      ASSERT_GT(std::hypot(a, b), 0.4);
      double worst = 0.0;
      for (std::size_t n = 0; n < played.size(); ++n) {
        const double expected = a * std::sin(w * static_cast<double>(n)) + b * std::cos(w * static_cast<double>(n));
        worst = std::max(worst, std::fabs(played[n] - expected));
      }
      // The limit is between six and seven 16-bit steps of 1 / 65536. It holds for the worst
      // single sample, so one bad read at a refill cannot hide in an average.
      EXPECT_LT(worst, 1e-4);
    }
  }
}

TEST_F(WavePlayerTest, PitchToStepIsHeldToAPositivePhase) {
  Write("exact.wav", WavFile({.rate = 32768}, Pcm16(Ramp(40000))));
  Build(kExactRate, "exact.wav");
  bench->Run(1);
  // A step has 24 fraction bits, so 1 << 24 is one frame. 127 frames is the largest whole number
  // that keeps the top bit clear: 128 << 24 would be 2^31, negative as a signed 32-bit value.
  const std::uint32_t kMax = 127u << 24;
  struct Case {
    float pitch;
    std::uint32_t step;
  };
  // 0.6 as a float is 2.4e-8 high: 5 above 2^25.
  for (const Case& c : {Case{0.5f, 1u << 24}, Case{0.6f, (2u << 24) + 5}, Case{1.2f, kMax}, Case{100.0f, kMax},
                        Case{-100.0f, 0}, Case{std::numeric_limits<float>::quiet_NaN(), 0},
                        Case{std::numeric_limits<float>::infinity(), kMax}}) {
    SCOPED_TRACE(c.pitch);
    // 1.2 is seven octaves above 0.5, which asks for 2^7 = 128 frames and is held at 127. For 0.6
    // the float's excess of 2.4e-8 is 2.4e-7 octaves; times ln 2 and 2^25 that is about 5.5, hence
    // the 5 above two frames.
    EXPECT_EQ(player->PitchToStep(c.pitch), c.step);
  }
  // At 12 V the file still moves on: 127 frames a sample.
  Build(kExactRate, "exact.wav", 1.0f, 1.2f);
  bench->Run(1000);
  // Frames 0, 127 and 254 of the ramp.
  EXPECT_EQ(AsPcm16(0, 3), (std::vector<long>{0, 127, 254}));
}

TEST_F(WavePlayerTest, ALoopRepeatsWhileTheGateIsHighThenPlaysOut) {
  // The step is one frame and frame 0 sounds at the gate's sample: output i holds frame i until
  // the loop's end frame has played.
  struct Case {
    // Both ends are frame numbers and the end frame belongs to the loop, so a pass has end - start
    // + 1 frames.
    std::uint32_t start, end;
  };
  // An ordinary loop, a loop of a single frame, and one that ends on the file's last frame.
  for (const Case& c : {Case{1000, 2000}, Case{1500, 1500}, Case{2000, 2999}}) {
    SCOPED_TRACE(testing::Message() << "loop " << c.start << " to " << c.end);
    Write("loop.wav", WavFile({.rate = 32768}, Pcm16(Ramp(3000)), {LoopChunk(c.start, c.end)}));
    Build(kExactRate, "loop.wav");
    bench->Run(5000);
    const std::vector<long> held = AsPcm16(0, 5000);
    EXPECT_EQ(held[0], 0) << "the first frame";
    EXPECT_EQ(held[c.end], static_cast<long>(c.end)) << "the end frame is played";
    // For the loop 1000 to 2000, output 2001 is back at frame 1000, output 3001 plays frame 2000
    // again and output 3002 starts the third pass.
    EXPECT_EQ(held[c.end + 1], static_cast<long>(c.start));
    EXPECT_EQ(held[2 * c.end - c.start + 1], static_cast<long>(c.end)) << "and again at the end of each pass";
    EXPECT_EQ(held[2 * c.end - c.start + 2], static_cast<long>(c.start));
    // The ramp still rises after the loop, so any frame read beyond the end would raise this
    // maximum.
    EXPECT_EQ(*std::max_element(held.begin(), held.end()), static_cast<long>(c.end));
  }

  Write("loop.wav", WavFile({.rate = 32768}, Pcm16(Ramp(3000)), {LoopChunk(1000, 2000)}));
  Build(kExactRate, "loop.wav");
  bench->Run(5000);
  // Output 5000 falls inside a pass of the loop, whose highest value is 2000; reaching 2999
  // afterwards shows that the loop was left and the rest of the file played.
  gate_feed->SetAt(5000, 0.0f);
  bench->Run(8000);
  const std::vector<long> after = AsPcm16(5000, 8000);
  EXPECT_EQ(*std::max_element(after.begin(), after.end()), 2999) << "on to the end";
  EXPECT_GT(StopTime(), 5000);
  EXPECT_FALSE(player->IsPlaying());

  // The gate has been low since 5000 and playback has ended, so setting it to 1 here is a rising
  // edge with its own start time.
  const sample_clock again = bench->Now();
  gate_feed->SetAt(again, 1.0f);
  bench->Run(10);
  EXPECT_EQ(AsPcm16(again, 3), (std::vector<long>{0, 1, 2})) << "a rising gate starts from frame 0 at its sample";
  EXPECT_EQ(left->GetStates().back(), (engine_test::AudioProbe::StateChange{again, ST_RUN}));
}

TEST_F(WavePlayerTest, LoopsThatCannotPlayAreIgnored) {
  struct Case {
    const char* name;
    Bytes chunk;
  };
  // The record is cut to 48 bytes after its 8-byte chunk header, and the low byte of the size
  // field is changed to match. The chunk itself stays well formed and just its record is too
  // short.
  Bytes short_record = LoopChunk(100, 200);
  short_record.resize(8 + 48);
  short_record[4] = 48;
  // 6000 values in two channels make frames 0 to 2999, so a loop end of 3000 is the first one
  // refused; 2999 on a file of that length plays in the test above.
  const Case cases[] = {
      {"record under 52 bytes", short_record},
      {"no loops", LoopChunk(100, 200, 0)},
      {"end before the start", LoopChunk(200, 100)},
      {"end past the data", LoopChunk(100, 3000)},
      // 2^30 frames of 4 bytes wrap to 0 in 32 bits.
      {"frames past 32-bit bytes", LoopChunk(0x40000000, 0x40000000 + 200)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write("loop.wav", WavFile({.channels = 2, .rate = 32768}, Pcm16(Ramp(6000)), {c.chunk}));
    Build(kExactRate, "loop.wav");
    bench->Run(5000);
    const std::vector<long> played = AsPcm16(0, 3000);
    ASSERT_EQ(played.size(), 3000u);
    // Frame n holds 2n and 2n + 1: the left output climbs by 2 a sample, straight through.
    EXPECT_EQ(played[2998], 2 * 2998);
    // 3000 stereo frames take two fills of 2040: 2 x 2040 - 4 = 4076. A loop that was accepted
    // would keep playing past this while the gate is high.
    EXPECT_EQ(StopTime(), 4076) << "as the file without its loop";
  }
}

}  // namespace
}  // namespace files_test

namespace files_test {
namespace {

// Reads go short once so many bytes of the file have been read.
class FailingFile : public DataFile {
 public:
  // Takes over the file; `allowed` is the number of bytes that may still be read, counted from the
  // opening.
  FailingFile(std::unique_ptr<DataFile> file, std::size_t allowed) : file_(std::move(file)), allowed_(allowed) {}
  std::size_t Read(void* buffer, std::size_t count) override {
    // The request is cut to what is left, and what was really delivered is taken off, so the count
    // cannot pass below zero. At zero each read returns 0 bytes. Seek gives nothing back: bytes
    // read twice count twice.
    const std::size_t got = file_->Read(buffer, std::min(count, allowed_));
    allowed_ -= got;
    return got;
  }
  void Seek(std::uint64_t position) override { file_->Seek(position); }
  std::uint64_t GetPosition() const override { return file_->GetPosition(); }
  std::uint64_t GetLength() const override { return file_->GetLength(); }
  const std::string& GetFilePath() const override { return file_->GetFilePath(); }
  // Answers no whatever the wrapped file is, since the limit acts just on bytes that pass through
  // Read.
  bool IsMemoryView() const override { return false; }

 private:
  std::unique_ptr<DataFile> file_;
  std::size_t allowed_;
};

class FailingApplication : public engine_test::FileApplication {
 public:
  std::unique_ptr<DataFile> OpenDataFile(std::string_view name, std::string_view extension) const override {
    std::unique_ptr<DataFile> file = FileApplication::OpenDataFile(name, extension);
    // A file that was not found stays null. Each opening gets the full allowance anew.
    return file == nullptr ? nullptr : std::make_unique<FailingFile>(std::move(file), allowed);
  }
  // To be set before the file is opened, as the value is copied into the file then; 0 lets nothing
  // be read.
  std::size_t allowed = 0;
};

class WaveDataTest : public ::testing::Test, public WavePatch {};

TEST_F(WaveDataTest, DataThatEndsEarlyEndsPlaybackAfterWhatWasRead) {
  // 10000 frames stop at 12260 (see above); 1000 frames of them stop at the first block's end.
  const Bytes ten_thousand = Pcm16(std::vector<int>(10000, 1000));
  Write("long.wav", WavFile({}, ten_thousand));
  // The data chunk says 20000 bytes but carries 2000, which is 1000 mono frames.
  Bytes claimed = Riff("WAVE", {FormatChunk({}), ChunkClaiming("data", 20000, Bytes(ten_thousand.begin(), ten_thousand.begin() + 2000))});
  Write("claims.wav", claimed);

  Build(kRate, "claims.wav");
  bench->Run(14000);
  EXPECT_EQ(StopTime(), 4084) << "a data chunk longer than the file";

  // The header and 1000 frames read, then the file fails.
  auto failing = std::make_unique<FailingApplication>();
  // The header's bytes count as well: 44 for it and 2000 for 1000 frames of two bytes.
  failing->allowed = 44 + 2000;
  failing->folder = folder.Path();
  // Set up by hand, because Build makes its own application. Of the fixture's pointers just `left`
  // is renewed below; the others belong to the bench replaced here, so Messages() and the feeds
  // must not be used from here on.
  bench = std::make_unique<engine_test::EngineBench>(engine_test::BenchConfig{kRate, 128}, std::move(failing));
  auto& module = bench->AddWithDocument<ug_wave_player>("Player");
  left = &bench->Capture(module, ug_wave_in::kLeftOut);
  engine_test::FixValues(module, {{"File Name", "long.wav"}});
  bench->Run(14000);
  EXPECT_EQ(StopTime(), 4084) << "a read that fails";
  // The frames that arrived before the failure are still played at their level.
  EXPECT_NEAR(left->GetSamples()[500], 1000.0 / 65536.0, 1e-6);
}

TEST_F(WaveDataTest, NonFiniteFloatsPlayAsZeroAndStereoSilenceStaysExact) {
  Bytes floats;
  for (int i = 0; i < 9000; ++i) {
    // Three values over two channels bring each of them to both sides: the frames hold NaN and
    // infinity, then 0 and NaN, then infinity and 0.
    const float values[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 0.0f};
    AppendU32(floats, std::bit_cast<std::uint32_t>(values[i % 3]));
  }
  Write("float.wav", WavFile({.tag = 3, .channels = 2, .bits = 32}, floats));
  Build(kRate, "float.wav");
  bench->Run(6000);
  EXPECT_TRUE(Messages().empty());
  // Without this, a player that never started would pass the check for zeros.
  EXPECT_TRUE(EverRan());
  // Past several refills, with the last read of each block on the buffer's last float (a read
  // past it is caught under the address sanitizer).
  for (const engine_test::AudioProbe* probe : {left, right}) {
    const std::vector<float>& samples = probe->GetSamples();
    // NaN compares unequal to everything, so one that came through would fail here too.
    EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](float s) { return s == 0.0f; }));
  }
}

TEST_F(WaveDataTest, EmbeddedFilesAndNameChanges) {
  // The name asked for below differs in case and has no extension.
  embedded["Embedded.WAV"] = WavFile({}, Pcm16(std::vector<int>(100, 2000)));
  Write("other.wav", WavFile({}, Pcm16(std::vector<int>(100, -4000))));
  Build(kRate, "embedded");
  bench->Run(1000);
  EXPECT_TRUE(Messages().empty());
  EXPECT_NEAR(left->GetSamples()[20], 2000.0 / 65536.0, 1e-6) << "found among the embedded files";

  // The same name again changes nothing: playing goes on.
  player->GetPlug(ug_wave_in::kFileName)->SetValueFromText("embedded");
  bench->Run(100);
  // The 100 frames are long over, but playing lasts until the first fill ends at 4084, so 1100
  // samples in the player is still running.
  EXPECT_TRUE(player->IsPlaying());

  // Another name stops the file and waits for the next rising gate.
  const sample_clock change = bench->Now();
  // The gate is still high at this point, and that alone must not start the new file: the 1000
  // samples that follow have to stay stopped.
  player->GetPlug(ug_wave_in::kFileName)->SetValueFromText("other");
  bench->Run(1000);
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_EQ(left->GetStates().back(), (engine_test::AudioProbe::StateChange{change, ST_STOP}));
  // The gate has to be seen low first, or setting it to 1 would be no edge.
  gate_feed->SetAt(bench->Now(), 0.0f);
  bench->Run(10);
  const sample_clock rise = bench->Now();
  gate_feed->SetAt(rise, 1.0f);
  bench->Run(100);
  EXPECT_NEAR(left->From(rise)[20], -4000.0 / 65536.0, 1e-6);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(WaveDataTest, AudioInPlaysOnlyInFileModeAndMarksModeChanges) {
  Write("tone.wav", WavFile({}, Pcm16(std::vector<int>(4000, 8000))));
  Build<ug_wave_in>(kRate, "tone.wav");
  bench->Run(2000);
  // No Mode is given, so the module keeps its default, which does not play the file.
  EXPECT_FALSE(EverRan()) << "\"Soundcard In\" produces nothing";
  const std::vector<float>& quiet = left->GetSamples();
  EXPECT_TRUE(std::all_of(quiet.begin(), quiet.end(), [](float s) { return s == 0.0f; }));

  Build<ug_wave_in>(kRate, "tone.wav", 1.0f, 0.5f, {{"Mode", "0"}});
  bench->Run(2000);
  EXPECT_TRUE(EverRan());
  EXPECT_NEAR(left->GetSamples()[100], 8000.0 / 65536.0, 1e-6);
  EXPECT_TRUE(Messages().empty());
  // 2000 samples in, with 4000 frames in the file, playback is under way when the mode changes; it
  // goes on, and the change is answered by the message alone.
  player->GetPlug(ug_wave_in::kMode)->SetValueFromText("1");
  bench->Run(100);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Player : For change to take effect, Restart sound"});
  EXPECT_TRUE(player->IsPlaying()) << "Mode is read only at open";
}

}  // namespace
}  // namespace files_test
