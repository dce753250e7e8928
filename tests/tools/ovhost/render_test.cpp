/*
 * Tests the render command in two parts. The first parses argument lists alone, without a plugin.
 * The second renders the generator plugin to WAV files in the scratch folder, reads them back and
 * checks length, rate and loudness, so a wrong note time or parameter shows up as a wrong level
 * over a range of frames.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "command_fixture.h"
#include "ovhost/arguments.h"
#include "ovhost/render_command.h"
#include "ovhost/wav_file.h"

namespace {

using ovhost::UsageError;

// Root mean square of the first channel from frame from up to but not including to; the range must
// not be empty.
double rmsOf(const ovhost::WavData& wav, std::size_t from, std::size_t to) {
  double sum = 0.0;
  for (std::size_t frame = from; frame < to; ++frame) {
    sum += wav.sample(frame, 0) * wav.sample(frame, 0);
  }
  return std::sqrt(sum / static_cast<double>(to - from));
}

TEST(RenderOptions, ReadsEveryOption) {
  const auto options = ovhost::parseRenderOptions(
      {"p.so", "-o", "o.wav", "--seconds", "1.5", "--rate", "48000", "--block", "64", "--note",
       "60:100:0.25:0.5", "--note", "64:1:0:1", "--param", "1=0.75", "--program", "3", "--input",
       "in.wav", "--idle", "--report-params", "--random-blocks", "7"});
  EXPECT_EQ(options.plugin, "p.so");
  EXPECT_EQ(options.output, "o.wav");
  // The fractions used here are exact in binary, so plain equality holds.
  EXPECT_EQ(options.seconds, 1.5);
  EXPECT_EQ(options.rate, 48000.0);
  EXPECT_EQ(options.block, 64);
  ASSERT_EQ(options.notes.size(), 2u);
  EXPECT_EQ(options.notes[0].key, 60);
  EXPECT_EQ(options.notes[0].velocity, 100);
  EXPECT_EQ(options.notes[0].start, 0.25);
  EXPECT_EQ(options.notes[0].length, 0.5);
  ASSERT_EQ(options.parameters.size(), 1u);
  EXPECT_EQ(options.parameters[0].index, 1);
  EXPECT_EQ(options.parameters[0].value, 0.75f);
  EXPECT_EQ(options.program, 3);
  EXPECT_EQ(options.input, "in.wav");
  EXPECT_TRUE(options.idle);
  EXPECT_TRUE(options.reportParameters);
  EXPECT_EQ(options.randomBlocksSeed, 7u);
  // An option that is not given keeps its default; the list above has set idle.
  EXPECT_FALSE(ovhost::parseRenderOptions({"p.so", "-o", "o.wav"}).idle);
}

TEST(RenderOptions, RefusesBadArguments) {
  // The first five break the command's form: no plugin, no output, two plugins, -o without a
  // value, an unknown option. The others each give one option a bad value, such as key 128 where
  // MIDI ends at 127, or velocity 0, which in a MIDI note on means note off.
  const std::vector<std::vector<std::string>> cases = {
      {"-o", "o.wav"},
      {"p.so"},
      {"p.so", "q.so", "-o", "o.wav"},
      {"p.so", "-o"},
      {"p.so", "-o", "o.wav", "--loud", "1"},
      {"p.so", "-o", "o.wav", "--seconds", "-1"},
      {"p.so", "-o", "o.wav", "--seconds", "1,5"},
      {"p.so", "-o", "o.wav", "--seconds", "nan"},
      {"p.so", "-o", "o.wav", "--rate", "10"},
      {"p.so", "-o", "o.wav", "--block", "0"},
      {"p.so", "-o", "o.wav", "--block", "2.5"},
      {"p.so", "-o", "o.wav", "--random-blocks", "-1"},
      {"p.so", "-o", "o.wav", "--note", "60:100:0"},
      {"p.so", "-o", "o.wav", "--note", "128:100:0:1"},
      {"p.so", "-o", "o.wav", "--note", "60:0:0:1"},
      {"p.so", "-o", "o.wav", "--note", "60:100:0:0"},
      {"p.so", "-o", "o.wav", "--param", "0"},
      {"p.so", "-o", "o.wav", "--param", "0=1.5"},
      {"p.so", "-o", "o.wav", "--param", "-1=0.5"},
      {"p.so", "-o", "o.wav", "--program", "x"},
  };
  for (const auto& arguments : cases) {
    std::string joined;
    for (const auto& word : arguments) {
      joined += word + " ";
    }
    // The joined words tell which of the cases was accepted.
    EXPECT_THROW(ovhost::parseRenderOptions(arguments), UsageError) << joined;
  }
}

using RenderTest = CommandTest;

// At 8000 Hz the note starts at 0.25 s, frame 2000, and lasts 4000 frames, to frame 6000. Both are
// multiples of the block of 100, so here the note begins and ends on block edges.
TEST_F(RenderTest, NoteSoundsFromItsStartToItsEnd) {
  std::ostringstream out;
  ovhost::runRender({generator_, "-o", file("note.wav"), "--seconds", "1", "--rate", "8000",
                     "--block", "100", "--note", "69:127:0.25:0.5", "--param", "0=1"},
                    out);
  const ovhost::WavData wav = ovhost::readWavFile(file("note.wav"));
  EXPECT_EQ(wav.channels, 2);
  EXPECT_EQ(wav.sampleRate, 8000u);
  ASSERT_EQ(wav.frames(), 8000u);
  EXPECT_EQ(rmsOf(wav, 0, 2000), 0.0);
  // A full-scale sine has an RMS of the square root of 0.5, about 0.707; velocity 127 and
  // parameter 0 at 1 bring the generator to full scale.
  EXPECT_NEAR(rmsOf(wav, 2000, 6000), std::sqrt(0.5), 0.01);
  EXPECT_EQ(rmsOf(wav, 6000, 8000), 0.0);
  // The printed report counts channels from 1, while sample() counts from 0.
  EXPECT_NE(out.str().find("channel 2: peak "), std::string::npos) << out.str();

  // Cut into random blocks of at most 100, the same note gives the same samples.
  ovhost::runRender({generator_, "-o", file("random.wav"), "--seconds", "1", "--rate", "8000",
                     "--block", "100", "--random-blocks", "3", "--note", "69:127:0.25:0.5",
                     "--param", "0=1"},
                    out);
  const ovhost::WavData random = ovhost::readWavFile(file("random.wav"));
  // Compared exactly: neither the note's edges nor the wave may depend on where the blocks are
  // cut.
  EXPECT_EQ(random.samples, wav.samples);
}

TEST_F(RenderTest, ProgramComesBeforeParameters) {
  std::ostringstream out;
  // Program 3 is loud noise; the level set after it halves that.
  ovhost::runRender({generator_, "-o", file("noise.wav"), "--seconds", "0.5", "--program", "3",
                     "--param", "0=0.5", "--note", "60:127:0:1"},
                    out);
  const ovhost::WavData wav = ovhost::readWavFile(file("noise.wav"));
  // Evenly spread noise between -1 and 1 has an RMS of 1 / sqrt(3), about 0.577, so half the level
  // gives about 0.289. The note outlasts the half second rendered, so the whole file can be
  // measured.
  EXPECT_NEAR(rmsOf(wav, 0, wav.frames()), 0.5 / std::sqrt(3.0), 0.02);
}

TEST_F(RenderTest, InputDecidesRateAndLength) {
  {
    // The inner scope destroys the writer, and so ends its work on the file, before the render
    // reads it.
    ovhost::WavWriter writer(file("in.wav"), 1, 22050);
    const std::vector<float> silence(11025, 0.0f);
    const float* channels[] = {silence.data()};
    writer.write(channels, silence.size());
  }
  std::ostringstream out;
  ovhost::runRender({generator_, "-o", file("out.wav"), "--input", file("in.wav")}, out);
  // Neither --seconds nor --rate was given, so 11025 frames at 22050 Hz, half a second, can only
  // come from the input.
  const ovhost::WavData wav = ovhost::readWavFile(file("out.wav"));
  EXPECT_EQ(wav.sampleRate, 22050u);
  EXPECT_EQ(wav.frames(), 11025u);
  // With an input file, a --rate that disagrees with it is refused rather than converted.
  EXPECT_THROW(
      ovhost::runRender(
          {generator_, "-o", file("out.wav"), "--input", file("in.wav"), "--rate", "44100"}, out),
      UsageError);
}

TEST_F(RenderTest, ParametersAreListedAfterTheRenderWithTheirAutomation) {
  std::ostringstream out;
  ovhost::runRender({generator_, "-o", file("a.wav"), "--seconds", "0.1", "--param", "0=0.25", "--idle",
                     "--report-params"},
                    out);
  // The parameter shows the value set by --param, 0.25 displayed as 25, and setting it that way
  // leaves the automated figure at 0.
  EXPECT_NE(out.str().find("parameters:   2\n  0  name \"Level\"  label \"%\"  display \"25\"  value 0.250000  automated 0\n"),
            std::string::npos)
      << out.str();
}

TEST_F(RenderTest, IndicesBeyondThePluginAreRefused) {
  std::ostringstream out;
  // The generator has 4 programs and 2 parameters, so program 4 and parameter 2 are the first
  // indices past the end. These limits belong to the plugin, so the refusal is tested through
  // runRender and not through the parser.
  EXPECT_THROW(ovhost::runRender({generator_, "-o", file("a.wav"), "--program", "4"}, out),
               UsageError);
  EXPECT_THROW(ovhost::runRender({generator_, "-o", file("a.wav"), "--param", "2=0.5"}, out),
               UsageError);
}

}  // namespace
