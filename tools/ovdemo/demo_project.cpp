#include "demo_project.h"

#include <cerrno>
#include <cstdio>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/doc_base.h"
#include "document/container.h"
#include "document/plug.h"
#include "modules/ui/ctl_slider.h"
#include "platform/archive/archive.h"
#include "platform/os/files.h"
#include "platform/os/numbers.h"

namespace ovdemo {
namespace {

constexpr const char* kIdText = "OvDm";
constexpr int kEditorWidth = 400;
constexpr int kEditorHeight = 260;

// Slider settings in volts, per program.
struct Preset {
  const char* name;
  double cutoff;
  double resonance;
  double release;
  double volume;
};

constexpr Preset kPresets[] = {
    {"Bright Lead", 8.0, 3.0, 3.0, 8.0},
    {"Soft Pad", 5.5, 1.0, 7.0, 7.0},
    {"Resonant Pluck", 6.5, 8.0, 2.0, 8.0},
    {"Dark Bass", 4.0, 2.0, 1.5, 9.0},
};

template <class Object>
Object& Add(CContainer& parent, const char* typeName) {
  auto* made = dynamic_cast<Object*>(CDocOb::CreateByName(typeName).release());
  if (made == nullptr) throw std::logic_error(std::string("demo: no module type \"") + typeName + "\"");
  parent.AddObject(std::unique_ptr<CDocOb>(made));
  return *made;
}

CPlug2& PlugOf(const CUG& module, const char* name) {
  CPlug2* plug = module.GetPlug(name);
  if (plug == nullptr) throw std::logic_error("demo: " + module.GetName() + " has no plug \"" + name + "\"");
  return *plug;
}

void Connect(CPlug2& from, CPlug2& to) {
  if (from.ConnectTo(&to) == nullptr) {
    throw std::logic_error("demo: cannot connect \"" + from.GetName() + "\" to \"" + to.GetName() + "\"");
  }
}

// The container's free pass-through plug, which a line turns into one of its plugs.
CPlug2& FreeSpare(CContainer& container) {
  CUG* io = container.GetIOModule();
  if (io != nullptr) {
    for (const std::unique_ptr<CPlug2>& plug : io->GetPlugs()) {
      if (plug->IsUnconnectedSpare()) return *plug;
    }
  }
  throw std::logic_error("demo: the container has no free pass-through plug");
}

// A slider driving the input: the first line gives it the input's name and range, so its own
// title, range and values come after.
Ctl_Slider& AddSlider(CContainer& main, CPlug2& input, const char* title, double lo, double hi,
                      double Preset::*setting, const Rect& place) {
  auto& slider = Add<Ctl_Slider>(main, "Slider");
  Connect(PlugOf(slider, "Signal Out"), input);
  slider.SetName(title);
  PlugOf(slider, "Lo Value").SetValueText(platform::os::FormatFixed(lo, 3));
  PlugOf(slider, "Hi Value").SetValueText(platform::os::FormatFixed(hi, 3));
  PlugOf(slider, "Appearance").SetValueText(std::to_string(Ctl_Slider::kKnob));
  for (int program = 0; program < CControl::kPatchCount; ++program) {
    const Preset& preset = kPresets[static_cast<std::size_t>(program) < std::size(kPresets) ? program : 0];
    slider.SetPatchFloatValue(program, preset.*setting);
  }
  slider.SetViewRect(view_kind::kPanel, place);
  return slider;
}

// A panel that shows a signal: connected first, then titled (a meter takes the name of what it
// is connected to).
void AddDisplay(CContainer& main, const char* typeName, const char* input, CPlug2& signal, const char* title,
                const Rect& place) {
  auto& display = Add<CUG>(main, typeName);
  Connect(signal, PlugOf(display, input));
  display.SetName(title);
  display.SetViewRect(view_kind::kPanel, place);
}

// A titled frame on the panel around the controls of one part of the synth.
void AddPanelGroup(CContainer& main, const char* title, const Rect& place) {
  std::unique_ptr<CDocOb> group = CDocOb::CreateByName("Panel Group");
  if (group == nullptr) throw std::logic_error("demo: no module type \"Panel Group\"");
  group->SetName(title);
  group->SetViewRect(view_kind::kPanel, place);
  main.AddObject(std::move(group));
}

// Volts of the gain staging after the voices are summed. Below the limit (in the sum's volts) the
// sum passes at 0.4 of its level, so that the presets' chords of six voices keep their peaks
// under the ceiling; above it the peak follower turns the gain down to hold the peak at the
// ceiling, as a resonant filter can raise one harmonic far above the rest. The follower's
// attack lags a sample behind a steep rise: a clipper just under full scale takes what gets past.
constexpr const char* kLimit = "22.5";
constexpr const char* kCeiling = "9";
constexpr const char* kLimiterDecay = "200";  // 1 ms a volt
constexpr const char* kFullScale = "9.8";

// The summed voices through the gain staging; answers its output.
CPlug2& AddOutputStage(CContainer& main, CPlug2& voiceOutput) {
  CUG& sum = Add<CUG>(main, "Voice Combiner");
  Connect(voiceOutput, PlugOf(sum, "In"));
  CUG& follower = Add<CUG>(main, "Peak Follower");
  Connect(PlugOf(sum, "Out"), PlugOf(follower, "Signal in"));
  PlugOf(follower, "Attack").SetValueText("0");
  PlugOf(follower, "Decay").SetValueText(kLimiterDecay);
  CUG& atLeastLimit = Add<CUG>(main, "Clipper");
  Connect(PlugOf(follower, "Signal Out"), PlugOf(atLeastLimit, "Signal In"));
  PlugOf(atLeastLimit, "Lo Limit").SetValueText(kLimit);
  PlugOf(atLeastLimit, "Hi Limit").SetValueText("1000");
  // The sum / max(peak, limit), in volts, times the ceiling.
  CUG& divide = Add<CUG>(main, "Divide");
  Connect(PlugOf(sum, "Out"), PlugOf(divide, "Input 1"));
  Connect(PlugOf(atLeastLimit, "Signal Out"), PlugOf(divide, "Input 2"));
  CUG& ceiling = Add<CUG>(main, "Multiply");
  Connect(PlugOf(divide, "Output"), PlugOf(ceiling, "Input 1"));
  PlugOf(ceiling, "Input 2").SetValueText(kCeiling);
  CUG& guard = Add<CUG>(main, "Clipper");
  Connect(PlugOf(ceiling, "Output"), PlugOf(guard, "Signal In"));
  PlugOf(guard, "Hi Limit").SetValueText(kFullScale);
  PlugOf(guard, "Lo Limit").SetValueText(std::string("-") + kFullScale);
  return PlugOf(guard, "Signal Out");
}

void BuildSynth(CContainer& main) {
  CUG& patchSelect = Add<CUG>(main, "Patch Select");
  CUG& midiToCv = Add<CUG>(main, "Midi to CV");
  CUG& oscillator = Add<CUG>(main, "Oscillator");
  CUG& filter = Add<CUG>(main, "SV Filter");
  CUG& envelope = Add<CUG>(main, "ADSR");
  CUG& vca = Add<CUG>(main, "VCA");

  CPlug2& hostMidi = FreeSpare(main);
  Connect(hostMidi, PlugOf(midiToCv, "MIDI In"));
  Connect(hostMidi, PlugOf(patchSelect, "MIDI In"));
  Connect(PlugOf(midiToCv, "Pitch"), PlugOf(oscillator, "Pitch"));
  PlugOf(oscillator, "Waveform").SetValueText("1");  // Saw
  Connect(PlugOf(oscillator, "Audio Out"), PlugOf(filter, "Signal"));
  Connect(PlugOf(midiToCv, "Gate"), PlugOf(envelope, "Gate"));
  PlugOf(envelope, "Attack").SetValueText("1");
  PlugOf(envelope, "Decay").SetValueText("5");
  PlugOf(envelope, "Sustain").SetValueText("6");
  Connect(PlugOf(filter, "Low Pass"), PlugOf(vca, "Signal"));
  PlugOf(vca, "Response Curve").SetValueText("2");  // Linear
  Connect(PlugOf(envelope, "Signal Out"), PlugOf(vca, "Volume"));
  CPlug2& output = AddOutputStage(main, PlugOf(vca, "Output"));
  Connect(output, FreeSpare(main));  // left
  Connect(output, FreeSpare(main));  // right

  AddSlider(main, PlugOf(filter, "Pitch"), kCutoff, 2.0, 10.0, &Preset::cutoff, {18, 30, 98, 130});
  AddSlider(main, PlugOf(filter, "Resonance"), kResonance, 0.0, 10.0, &Preset::resonance, {106, 30, 186, 130});
  AddSlider(main, PlugOf(envelope, "Release"), kRelease, 0.0, 10.0, &Preset::release, {214, 30, 294, 130});
  AddSlider(main, PlugOf(envelope, "Overall Level"), kVolume, 0.0, 10.0, &Preset::volume, {302, 30, 382, 130});

  // What the synth plays, below the groups.
  AddDisplay(main, "Scope", "Signal A", output, kWave, {8, 150, 356, 252});
  AddDisplay(main, "Peak Meter", "Signal in", output, kLevel, {364, 150, 392, 252});
}

}  // namespace

void BuildDemoProject(COrvantaDocBase& document) {
  auto* root = dynamic_cast<CContainer*>(CDocOb::CreateByName("Container").release());
  if (root == nullptr) throw std::logic_error("demo: no module type \"Container\"");
  document.SetRootContainer(std::unique_ptr<CContainer>(root));
  CContainer& main = Add<CContainer>(*root, "Container");
  main.SetName(kEffectName);

  // First, so that they lie below the modules. "Patch Select" offers the presets to the host as
  // its programs.
  AddPanelGroup(main, "Filter", {8, 8, 196, 142});
  AddPanelGroup(main, "Envelope", {204, 8, 392, 142});
  BuildSynth(main);
  const int programCount = static_cast<int>(std::size(kPresets));
  for (int program = 0; program < programCount; ++program) main.SetPatchName(program, kPresets[program].name);

  document.SetIdText(kIdText);
  document.SetPluginFlags(COrvantaDocBase::kFlagSynth | COrvantaDocBase::kFlagStereoPairs);
  document.SetCanMono(false);
  document.SetProgramCount(programCount);
  document.SetEditorSize(kEditorWidth, kEditorHeight);
}

void WriteProject(COrvantaDocBase& document, const std::string& path) {
  platform::archive::Archive archive = platform::archive::Archive::Storing();
  document.StoreDocument(archive);
  const std::vector<std::uint8_t> bytes = archive.TakeBytes();
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) throw platform::os::FileException::FromErrno(errno, path);
  if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
    const int error = errno;
    std::fclose(file);
    throw platform::os::FileException::FromErrno(error, path);
  }
  if (std::fclose(file) != 0) throw platform::os::FileException::FromErrno(errno, path);
}

}  // namespace ovdemo
