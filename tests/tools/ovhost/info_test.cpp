/*
 * Tests the info command on the generator plugin: the text it prints, its four-character codes,
 * and the exceptions for a missing argument or file.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "command_fixture.h"
#include "ovhost/arguments.h"
#include "ovhost/info_command.h"
#include "platform/vst/load_error.h"

namespace {

using InfoTest = CommandTest;

TEST_F(InfoTest, ShowsWhatTheEffectSaysAboutItself) {
  std::ostringstream out;
  EXPECT_EQ(ovhost::runInfo({generator_}, out), 0);
  const std::string text = out.str();
  // Each piece is searched for by itself, so other lines may stand between them, but the spacing
  // within a piece must match. The id is its four letters with the first in the highest byte:
  // 0x4F765447 is 1333154887.
  for (const char* expected : {
           "name:         Orvanta Test Generator\n",
           "vendor:       Vardeno\n",
           "unique id:    'OvTG' (1333154887)\n",
           "category:     2 (synth)\n",
           "flags:        0x130 (CanReplacing ProgramChunks IsSynth)\n",
           "inputs/outputs: 0 in / 2 out\n",
           "programs:     4\n  0  Soft Sine\n  1  Loud Sine\n",
           "parameters:   2\n",
           "  0  name \"Level\"  label \"%\"  display \"30\"  value 0.300000\n",
           "  receiveVstMidiEvent: yes\n",
       }) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\nin:\n" << text;
  }
}

TEST_F(InfoTest, FourCharacterCodesShowUnprintableBytes) {
  EXPECT_EQ(ovhost::fourCharText(vstFourCharCode('D', 'M', 'f', 'v')), "DMfv");
  // Each unprintable byte becomes one "?", and the zero byte does not end the text.
  EXPECT_EQ(ovhost::fourCharText(vstFourCharCode('a', '\n', '\0', '\xFF')), "a???");
}

TEST_F(InfoTest, RefusesMissingPlugins) {
  std::ostringstream out;
  EXPECT_THROW(ovhost::runInfo({}, out), ovhost::UsageError);
  // The scratch folder is the test's own, so the file cannot be there.
  EXPECT_THROW(ovhost::runInfo({file("missing.so")}, out), ov::vst::LoadError);
}

}  // namespace
