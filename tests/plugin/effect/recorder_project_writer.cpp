// recorder_project_writer <take.wav> <out.ovp>: a project whose sine goes out and into a "Wave
// Recorder" that records it under the take's name, as two tracks with the same patch do.
#include <cstdio>
#include <string>

#include "document/cug.h"
#include "document/plug.h"
#include "plugin/effect/effect_fixture.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: recorder_project_writer <take.wav> <out.ovp>\n");
    return 2;
  }
  return effect_test::WriteProjectFile("recorder_project_writer", argv[2], [&] {
    effect_test::Project project("Recorder Patch");
    CUG& oscillator = project.Add("Oscillator");
    oscillator.GetPlug("Waveform")->SetValueText("0");
    CUG& recorder = project.Add("Wave Recorder");
    recorder.GetPlug("File Name")->SetValueText(argv[1]);
    recorder.GetPlug("Time Limit")->SetValueText("100");
    recorder.GetPlug("Play Wavefile")->SetValueText("0");
    project.Connect(oscillator.GetPlug("Audio Out"), recorder.GetPlug("Left (Mono)"));
    project.ConnectToOutside(oscillator.GetPlug("Audio Out"));
    return project.Bytes();
  });
}
