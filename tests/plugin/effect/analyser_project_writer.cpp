// analyser_project_writer <out.ovp>: a project whose editor shows a "Freq Analyser" on its log
// scale, fed by a 1 kHz sine; its window is 128 x 50 at (10, 10) of a 200 x 100 editor.
#include <cstdio>

#include "document/cug.h"
#include "document/document_services.h"
#include "document/plug.h"
#include "plugin/effect/effect_fixture.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: analyser_project_writer <out.ovp>\n");
    return 2;
  }
  return effect_test::WriteProjectFile("analyser_project_writer", argv[1], [] {
    effect_test::Project project("Analyser");
    CUG& oscillator = project.Add("Oscillator");
    oscillator.GetPlug("Waveform")->SetValueText("0");
    oscillator.GetPlug("Freq Scale")->SetValueText("1");  // 1 V per kHz
    oscillator.GetPlug("Pitch")->SetValueText("1");
    CUG& analyser = project.Add("Freq Analyser");
    // The box's thick edge takes 3 pixels of each side's end.
    analyser.SetViewRect(view_kind::kPanel, {10, 10, 141, 63});
    project.Connect(oscillator.GetPlug("Audio Out"), analyser.GetPlug("Signal in"));
    project.ConnectToOutside(oscillator.GetPlug("Audio Out"));
    project.Document().SetEditorSize(200, 100);
    return project.Bytes();
  });
}
