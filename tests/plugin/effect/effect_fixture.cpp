/*
 * Builds small projects with the document model, stores them as archive bytes, and runs the
 * plug-in on them through a recording host. A Project holds a live document whose main container
 * the project functions fill and wire; Bytes turns it into what PluginCopy writes as the ".dat"
 * beside its copy of the library. EffectHost then opens that path, drives blocks and MIDI, and
 * logs the plug-in's requests under a mutex. Mistakes in making a fixture throw, so a test stops
 * there rather than on a half-made project.
 */
#include "plugin/effect/effect_fixture.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <stdexcept>
#include <string_view>
#include <dlfcn.h>
#include <unistd.h>
#include <utility>

#include "document/container.h"
#include "document/control.h"
#include "document/cug.h"
#include "document/plug.h"
#include "modules/ui/cportal.h"
#include "modules/ui/ctab_box.h"
#include "modules/ui/ctl_slider.h"
#include "platform/archive/archive.h"
#include "platform/os/numbers.h"

namespace effect_test {

// The document pointer is set before OnNewDocument so that GetDocument already answers during it.
// main_ is a plain pointer taken before the container moves into the root container, which owns it
// from then on.
Project::Project(const std::string& mainName) {
  application_.document = &document_;
  if (!document_.OnNewDocument()) throw std::logic_error("no root container");
  std::unique_ptr<CDocOb> made = CDocOb::CreateByName("Container");
  main_ = dynamic_cast<CContainer*>(made.get());
  if (main_ == nullptr) throw std::logic_error("no container type");
  document_.GetRootContainer()->AddObject(std::move(made));
  main_->SetName(mainName);
}

CUG& Project::Add(const char* type) {
  std::unique_ptr<CDocOb> made = CDocOb::CreateByName(type);
  // The cast gives null both for an unknown type and for an object that is no module, and the
  // check comes before AddObject, so a failure leaves the container as it was.
  if (dynamic_cast<CUG*>(made.get()) == nullptr) throw std::logic_error(std::string("no module type ") + type);
  return dynamic_cast<CUG&>(main_->AddObject(std::move(made)));
}

void Project::Connect(CPlug2* from, CPlug2* to) {
  if (from == nullptr || to == nullptr || main_->Connect(from, to) == nullptr) throw std::logic_error("no line");
}

// The inside plug goes first whichever way it faces: the fixtures pass inputs such as "MIDI In"
// here as well as outputs.
void Project::ConnectToOutside(CPlug2* inside) { Connect(inside, main_->GetIOModule()->GetPlug("Spare")); }

std::vector<std::uint8_t> Project::Bytes(std::span<imbedded_file* const> embeddedFiles,
                                        const COrvantaDocBase::SkinListWriter& skins) {
  platform::archive::Archive ar = platform::archive::Archive::Storing();
  document_.StoreDocument(ar, embeddedFiles, skins);
  return ar.TakeBytes();
}

// Stores the project while the plug holds a marker value, then overwrites the index in front of
// it. The document gets its own value back, but the returned bytes keep the marker as the plug's
// value. The first match is patched, so the marker must not occur earlier in the project.
std::vector<std::uint8_t> Project::BytesWithStoredIndex(CPlug2& plug, std::int16_t index) {
  // A plug stores its index (16 bits), then its value, whose one-byte length comes right after
  // the index: a value of its own finds the plug's bytes.
  static constexpr std::string_view kMarker = "#plug under test#";
  const std::string value = plug.GetValue();
  plug.SetValue(std::string(kMarker));
  std::vector<std::uint8_t> bytes = Bytes();
  plug.SetValue(value);
  const auto found = std::search(bytes.begin(), bytes.end(), kMarker.begin(), kMarker.end());
  if (found == bytes.end() || found - bytes.begin() < 3) throw std::logic_error("the plug is not in the project");
  // Three bytes back from the text: two of index, one of length. With the marker at offset 50 the
  // index is at 48 and 49, and the length at 50 - 1 = 49 would be wrong to touch, so the copy
  // starts at 47 and ends before 49.
  std::memcpy(&*(found - 3), &index, sizeof index);
  return bytes;
}

std::unique_ptr<Project> FeedbackProject() {
  auto project = std::make_unique<Project>("Feedback");
  CUG& first = project->Add("Inverter");
  CUG& second = project->Add("Inverter");
  project->Connect(first.GetPlug("Signal Out"), second.GetPlug("Signal in"));
  project->Connect(second.GetPlug("Signal Out"), first.GetPlug("Signal in"));
  project->ConnectToOutside(second.GetPlug("Signal Out"));
  return project;
}

std::unique_ptr<Project> OscillatorProject(const std::string& mainName) {
  auto project = std::make_unique<Project>(mainName);
  CUG& oscillator = project->Add("Oscillator");
  oscillator.GetPlug("Waveform")->SetValueText("0");
  project->ConnectToOutside(oscillator.GetPlug("Audio Out"));
  return project;
}

std::unique_ptr<Project> MidiThroughProject() {
  auto project = std::make_unique<Project>("Midi Through");
  CUG& filter = project->Add("MIDI Filter");
  project->ConnectToOutside(filter.GetPlug("MIDI In"));
  project->ConnectToOutside(filter.GetPlug("MIDI Out"));
  return project;
}

// Only the bank's name is set here; the file itself is embedded through the argument of Bytes.
std::unique_ptr<Project> SoundFontProject(const std::string& bankName) {
  auto project = std::make_unique<Project>("SoundFont");
  project->Document().SetEditorSize(440, 320);
  CUG& player = project->Add("Soundfont Player");
  player.SetViewRect(view_kind::kPanel, {0, 0, 100, 56});
  // Read when the plug-in loads the project, from the file it embeds.
  dynamic_cast<CControl&>(player).SetValueText(bankName);
  project->ConnectToOutside(player.GetPlug("MIDI In"));
  project->ConnectToOutside(player.GetPlug("Left Out"));
  project->ConnectToOutside(player.GetPlug("Right Out"));
  return project;
}

namespace {

// The plug of the declaration that no line uses yet.
CPlug2* FreeSpare(const CUG& module, int declaration) {
  // A plug stays free until a line uses it, so callers must connect the one they got before asking
  // again, or they get the same plug twice.
  for (const std::unique_ptr<CPlug2>& plug : module.GetPlugs()) {
    if (plug->GetPlugIndex() == declaration && plug->IsUnconnectedSpare()) return plug.get();
  }
  throw std::logic_error("no free spare");
}

// The bytes as the whole file; std::runtime_error when they cannot be written.
void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // One check is enough for opening and writing, since a stream that failed to open also fails the
  // write.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

std::unique_ptr<Project> HundredControlsProject() {
  auto project = std::make_unique<Project>("Hundred Controls");
  project->ConnectToOutside(project->Add("Patch Select").GetPlug("MIDI In"));
  const double ranges[][2] = {{0.0, 10.0}, {-5.0, 5.0}, {2.0, 10.0}, {-10.0, 0.0}};
  constexpr int kSteps = 5;
  for (int i = 0; i < 100; ++i) {
    auto& slider = dynamic_cast<CControl&>(project->Add("Slider"));
    slider.SetName("Control " + std::to_string(100 + i));
    const double lo = ranges[i % 4][0];
    const double hi = ranges[i % 4][1];
    slider.GetPlug("Lo Value")->SetValueText(platform::os::FormatFixed(lo, 3));
    slider.GetPlug("Hi Value")->SetValueText(platform::os::FormatFixed(hi, 3));
    for (int program = 0; program < CControl::kPatchCount; ++program) {
      // Slider 1 runs from -5 to 5, so in program 2 it gets step (1 + 2) % 5 = 3 and the value -5
      // + 10 * 3 / 4 = 2.5. The range is a double, so the division keeps its fraction.
      // Neighbouring programs land on different steps, so a program change moves every slider.
      slider.SetPatchFloatValue(program, lo + (hi - lo) * ((i + program) % kSteps) / (kSteps - 1));
    }
  }
  return project;
}

std::unique_ptr<Project> PatchParametersProject(int levelController, bool levelIgnoresPrograms) {
  auto project = std::make_unique<Project>("Parameters");
  // Offers the host two programs.
  project->Add("Patch Select");
  project->Document().SetProgramCount(2);
  auto& level = dynamic_cast<CControl&>(project->Add("Patch Parameter - Voltage"));
  project->ConnectToOutside(level.GetPlug("Signal Out"));
  auto& wave = dynamic_cast<CControl&>(project->Add("Patch Parameter - List"));
  CUG& choices = project->Add("Switch (Many->1)");
  CUG& fixed = project->Add("Fixed Values");
  const struct {
    const char* name;
    const char* volts;
  } inputs[] = {{"Low", "1"}, {"Mid", "2"}, {"High", "3"}};
  // Each pass takes a new pair of spares because Connect has used up the last one. Names and volts
  // are set after the line is made.
  for (const auto& input : inputs) {
    CPlug2* value = FreeSpare(fixed, 0);
    CPlug2* in = FreeSpare(choices, 2);
    project->Connect(value, in);
    value->SetName(input.name);
    in->SetName(input.name);
    value->SetValueText(input.volts);
  }
  project->Connect(wave.GetPlug("Choice"), choices.GetPlug("Choice"));
  project->ConnectToOutside(choices.GetPlug("Output"));
  auto& meter = dynamic_cast<CControl&>(project->Add("Patch Parameter - Level Out"));
  meter.GetPlug("Response")->SetValueText("4");
  project->Connect(level.GetPlug("Signal Out"), meter.GetPlug("Signal in"));
  CUG& automator = project->Add("MIDI Automator");
  project->ConnectToOutside(automator.GetPlug("MIDI In"));

  // Named and valued once their lines are made: a first line names the module after its input.
  level.SetName("Level");
  level.GetPlug("Ignore Program Change")->SetValueText(levelIgnoresPrograms ? "1" : "0");
  level.SetPatchFloatValue(0, 2.5);
  level.SetPatchFloatValue(1, 7.5);
  level.SetMidiController(levelController);
  wave.SetName("Wave");
  wave.SetAllPatchesValueText("1");
  meter.SetName("Meter");
  return project;
}

// The header's click points depend on these positions and on the editor size, so a module moved
// here needs its point moved too. The About text mixes both kinds of line end on purpose of
// coverage: "\r\n" and "\n".
std::unique_ptr<Project> EditorsProject() {
  auto project = std::make_unique<Project>("Editors");
  project->Add("Step Sequencer").SetViewRect(view_kind::kPanel, {8, 8, 9, 9});
  project->Add("Drum Sequencer").SetViewRect(view_kind::kPanel, {8, 130, 9, 131});
  project->Add("Multistage Env").SetViewRect(view_kind::kPanel, {540, 8, 541, 9});
  project->Add("WaveShaper").SetViewRect(view_kind::kPanel, {540, 130, 541, 131});
  project->Add("WaveShaper2").SetViewRect(view_kind::kPanel, {670, 130, 671, 131});
  project->Document().SetEditorSize(800, 600);
  project->Document().SetAboutText("Editors\r\nSequencers, an envelope and two wave shapers,\nmade for the tests.");
  return project;
}

// Unlike Project::Add this also takes objects that are no modules, such as images, so only a null
// result is refused.
CDocOb& AddOnPanel(CContainer& container, const char* type, const Rect& panelRect) {
  std::unique_ptr<CDocOb> made = CDocOb::CreateByName(type);
  if (made == nullptr) throw std::logic_error(std::string("no module type ") + type);
  made->SetViewRect(view_kind::kPanel, panelRect);
  return container.AddObject(std::move(made));
}

namespace {

CContainer& AddInner(CContainer& main, bool withSlider) {
  auto& inner = dynamic_cast<CContainer&>(AddOnPanel(main, "Container", {}));
  inner.SetName("Inner");
  AddOnPanel(inner, "Patch Select", {});
  AddOnPanel(inner, "Image", {10, 10, 30, 30});
  if (withSlider) {
    auto& slider = dynamic_cast<Ctl_Slider&>(AddOnPanel(inner, "Slider", {40, 10, 120, 110}));
    // Program 3 gets 3 and program 13 gets 3 again; neighbouring programs always differ.
    for (int program = 0; program < CControl::kPatchCount; ++program) slider.SetPatchFloatValue(program, program % 10);
  }
  return inner;
}

}  // namespace

// "Inner" is made before the sub panel so that it is there when the target list is built.
std::vector<std::uint8_t> PanelProject(bool withSlider) {
  Project project("Panels");
  CContainer& main = project.Main();
  project.Document().SetEditorSize(320, 240);
  AddInner(main, withSlider);
  CDocOb& a = AddOnPanel(main, "Image", {10, 10, 30, 30});
  a.SetName("A");
  CDocOb& b = AddOnPanel(main, "Image", {50, 10, 70, 30});
  b.SetName("B");
  auto& portal = dynamic_cast<CPortal&>(AddOnPanel(main, "Sub Panel", {10, 10, 310, 160}));
  const std::string targets = portal.BuildTargetList();
  portal.SetTargetIndex(1);  // after "<none>"
  // The sub panel's name shows whether index 1 really chose "Inner"; if not, the exception carries
  // the list.
  if (portal.GetName() != "Inner") throw std::logic_error("the sub panel's list is " + targets);
  // Added last, so that it is the panel's first child: its frame takes the images' visuals.
  auto& group = dynamic_cast<CTabBox&>(AddOnPanel(main, "Paged Group", {10, 170, 210, 230}));
  group.AddAssignment(a, 0);
  group.AddAssignment(b, 1);
  group.GetPlug("Page")->SetValueText("1");
  return project.Bytes();
}

// make runs inside the try, so a fixture that throws while being built also ends as exit code 1
// with a message.
int WriteProjectFile(const char* program, const char* path, const std::function<std::vector<std::uint8_t>()>& make) {
  try {
    WriteBytes(path, make());
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", program, error.what());
    return 1;
  }
}

PluginCopy::PluginCopy(const std::string& name, const std::vector<std::uint8_t>& project) {
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  // create_directory returns false for a folder that exists, which moves on to the next number,
  // and throws on a real error, which ends the loop.
  for (int attempt = 0;; ++attempt) {
    folder_ = base / ("ov_effect_" + std::to_string(::getpid()) + "_" + name + "_" + std::to_string(attempt));
    if (std::filesystem::create_directory(folder_)) break;
  }
  const std::filesystem::path library = folder_ / (name + ".so");
  // A file of its own makes the loader treat each copy as a separate library, with its own statics
  // and its own ".dat".
  std::filesystem::copy_file(OV_PLUGIN_LIBRARY, library);
  path_ = library.string();
  WriteProject(project);
}

PluginCopy::~PluginCopy() {
  // The error code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

void PluginCopy::WriteProject(const std::vector<std::uint8_t>& project) const {
  std::filesystem::path data(path_);
  // "Chunks.so" becomes "Chunks.dat". An existing file is replaced, so a test can swap the project
  // between loads.
  data.replace_extension(".dat");
  WriteBytes(data, project);
}

HeldLibrary::HeldLibrary(const std::string& path) : handle_(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
  if (handle_ == nullptr) throw std::runtime_error("cannot load " + path);
}

// Gives up only this reference; the library stays loaded while an instance still holds one.
HeldLibrary::~HeldLibrary() { dlclose(handle_); }

// Rate and block size are set while the plug-in is suspended, so Resume must come after this. The
// rate travels in the float argument, the block size in the value.
void EffectHost::Open(const std::string& path, VstInt32 blockSize) {
  load(path);
  dispatch(effOpen);
  dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
  dispatch(effSetBlockSize, 0, blockSize);
}

std::string EffectHost::Text(VstInt32 opcode, VstInt32 index, VstIntPtr value) {
  std::array<char, 256> buffer{};
  // Filled with non-zero bytes so that the terminator can only come from the plug-in; a zeroed
  // buffer would hide a missing one.
  buffer.fill('\x7f');
  dispatch(opcode, index, value, buffer.data());
  const auto end = std::find(buffer.begin(), buffer.end(), '\0');
  if (end == buffer.end()) throw std::runtime_error("the plug-in left its text unterminated");
  return std::string(buffer.begin(), end);
}

// The first channel's length sets the block, so the others must be at least as long; no channels
// means 0 frames. The eight input pointers share one silent buffer, and with accumulate the
// plug-in adds to what the outputs already hold.
void EffectHost::Run(std::vector<std::vector<float>>& outputs, bool accumulate) {
  std::vector<float*> pointers;
  for (auto& channel : outputs) pointers.push_back(channel.data());
  const auto frames = static_cast<VstInt32>(outputs.empty() ? 0 : outputs.front().size());
  std::vector<float> silence(static_cast<std::size_t>(frames));
  std::vector<float*> inputs(8, silence.data());
  if (accumulate) {
    process(inputs.data(), pointers.data(), frames);
  } else {
    processReplacing(inputs.data(), pointers.data(), frames);
  }
}

void EffectHost::SendMidi(const std::vector<VstMidiEvent>& events) {
  // Kept in a member because the plug-in may read the events until the next block has been
  // processed, after this call has returned.
  pending_.Set(events);
  dispatch(effProcessEvents, 0, 0, pending_.Record());
}

std::vector<SentMidi> EffectHost::TakeSentMidi() {
  std::lock_guard lock(mutex_);
  return std::exchange(sent_, {});
}

// Counts since the host was made, as the log is never cleared; compare a count before and after to
// judge one step.
int EffectHost::Count(VstInt32 opcode) const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(std::count(requests_.begin(), requests_.end(), opcode));
}

// Locked because the plug-in may call from the audio thread and others while a test reads the
// logs. Every opcode is logged before it is answered, and those not handled here get 0.
VstIntPtr EffectHost::handleHostCallback(VstInt32 opcode, VstInt32, VstIntPtr, void* ptr, float) {
  std::lock_guard lock(mutex_);
  requests_.push_back(opcode);
  if (opcode == audioMasterVersion) return versionAnswer_;
  if (opcode == audioMasterProcessEvents && ptr != nullptr) {
    const auto& events = *static_cast<const VstEvents*>(ptr);
    for (VstInt32 i = 0; i < events.numEvents; ++i) {
      const auto& midi = *reinterpret_cast<const VstMidiEvent*>(vstEventAt(events, i));
      // The MIDI bytes are plain chars, so without the cast a status of 0x90 could come out as
      // -112.
      sent_.push_back({midi.deltaFrames, static_cast<unsigned char>(midi.midiData[0]),
                       static_cast<unsigned char>(midi.midiData[1]), static_cast<unsigned char>(midi.midiData[2])});
    }
    return 1;
  }
  return 0;
}

}  // namespace effect_test
