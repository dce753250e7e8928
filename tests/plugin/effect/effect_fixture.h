// What the effect's suites share: projects made with the document model and stored as a host's
// plug-in would carry them, a copy of the built plug-in library with its ".dat" beside it, and a
// host that loads it and records what the plug-in asks of it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "app/app_base.h"
#include "app/doc_base.h"
#include "platform/gfx/geometry.h"
#include "platform/vst/hosted_effect.h"
#include "support/midi_events_record.h"

class CContainer;
class CDocOb;
class CPlug2;
class CUG;
class imbedded_file;

namespace effect_test {

// An application that only carries a document while a project is made.
class FixtureApplication : public COrvantaAppBase {
 public:
  COrvantaDocBase* GetDocument() override { return document; }
  void StopSound() override {}
  void RestartEngine() override {}
  void ToggleEngine() override {}
  std::string GetModuleFolder() const override { return {}; }
  COrvantaDocBase* document = nullptr;
};

// A project: a root container ("Main") holding the main container, which the test fills.
class Project {
 public:
  explicit Project(const std::string& mainName = "Fixture Patch");
  Project(const Project&) = delete;
  Project& operator=(const Project&) = delete;

  CContainer& Main() { return *main_; }
  COrvantaDocBase& Document() { return document_; }
  // A new module of the type inside the main container.
  CUG& Add(const char* type);
  // A line from an output plug to an input plug inside the main container.
  void Connect(CPlug2* from, CPlug2* to);
  // The main container's own plug made by a line between the inside plug and its IO module.
  void ConnectToOutside(CPlug2* inside);
  // The archive bytes of the whole project, as the ".dat" file holds them, with the files it
  // embeds and the skin list the writer writes (none without one).
  std::vector<std::uint8_t> Bytes(std::span<imbedded_file* const> embeddedFiles = {},
                                  const COrvantaDocBase::SkinListWriter& skins = {});
  // The project's bytes with one plug's stored index replaced, as a damaged project holds it.
  std::vector<std::uint8_t> BytesWithStoredIndex(CPlug2& plug, std::int16_t index);

 private:
  FixtureApplication application_;
  COrvantaDocBase document_{&application_};
  CContainer* main_ = nullptr;
};

// A sine oscillator out through the main container's one audio output.
std::unique_ptr<Project> OscillatorProject(const std::string& mainName = "Sine Patch");
// Two inverters feeding each other, the second out through the main container's one output: the
// engine cannot be built.
std::unique_ptr<Project> FeedbackProject();
// MIDI in, through a "MIDI Filter", and out again; no audio.
std::unique_ptr<Project> MidiThroughProject();
// MIDI in to a "Soundfont Player" on the bank of that file name, out through a stereo pair.
std::unique_ptr<Project> SoundFontProject(const std::string& bankName);
// Three patch parameters: "Level" (Voltage, 0 to 10, programs 0 and 1 at 2.5 and 7.5, its
// controller the number given) on output 1; "Wave" (List, choice 1 in every program) choosing
// among "Low", "Mid" and "High" (fixed values of 1, 2 and 3 V) of a "Switch (Many->1)" on output
// 2; "Meter" (Level Out, DC (Fast), Volts) measuring "Level". The host's MIDI reaches a "MIDI
// Automator"; a "Patch Select" offers two programs.
std::unique_ptr<Project> PatchParametersProject(int levelController = -1, bool levelIgnoresPrograms = false);
// A hundred sliders "Control 100" to "Control 199" over ranges of their own (0 to 10, -5 to 5,
// 2 to 10, -10 to 0 in turn), each program starting at one of five steps of its range, and a
// "Patch Select" on the host's MIDI, so that the host sees the document's programs.
std::unique_ptr<Project> HundredControlsProject();
// The module editors' project: a "Step Sequencer", a "Drum Sequencer", a "Multistage Env", a
// "WaveShaper" and a "WaveShaper2" at fixed panel rects of an 800 x 600 editor, with an About
// text.
std::unique_ptr<Project> EditorsProject();
// Where its editor is clicked, in editor coordinates: a right click on the panel's background,
// the "About..." item of the menu that opens there, and the drum panel's "Copy" button.
inline constexpr platform::gfx::Point kEditorsMenuPoint{600, 500};
inline constexpr platform::gfx::Point kEditorsAboutItem{620, 508};
inline constexpr platform::gfx::Point kEditorsCopyButton{300, 184};

// A new object of the type (a module or a panel object) inside the container, at the rect of the
// panel view.
CDocOb& AddOnPanel(CContainer& container, const char* type, const platform::gfx::Rect& panelRect);

// The panel fixture, an editor of 320 x 240. A sub panel at (10, 10, 310, 160) shows the sibling
// container "Inner", which holds a "Patch Select" (so its panel comes with a program bar) and an
// image at (10, 10, 30, 30); a paged group at (10, 170, 210, 230), on its second page, holds image
// A on the first page at (10, 10, 30, 30) and image B on the second at (50, 10, 70, 30), in the
// group's coordinates. With the slider, "Inner" also holds a slider whose value differs from
// program to program.
std::vector<std::uint8_t> PanelProject(bool withSlider);

// The body of a project writer's main(): the bytes that make returns, written to the path. 0, or
// 1 once the program's name and what went wrong (in make or in the writing) are on stderr.
int WriteProjectFile(const char* program, const char* path, const std::function<std::vector<std::uint8_t>()>& make);
// The most that a writer embeds of a file it reads.
inline constexpr std::size_t kMaxEmbeddedFile = std::size_t{1} << 28;

// A copy of the built plug-in library under a name of its own in a fresh folder, with the
// project beside it as its ".dat" file; the folder goes with the object.
class PluginCopy {
 public:
  PluginCopy(const std::string& name, const std::vector<std::uint8_t>& project);
  ~PluginCopy();
  PluginCopy(const PluginCopy&) = delete;
  PluginCopy& operator=(const PluginCopy&) = delete;

  const std::string& Path() const { return path_; }
  void WriteProject(const std::vector<std::uint8_t>& project) const;

 private:
  std::filesystem::path folder_;
  std::string path_;
};

// Holds the library loaded while a test's instances come and go, as a host holds it during a
// session: its first load (which runs its static initialisers) is not on an instance's thread, and
// the last instance to close does not unload it under one being made. The loader orders those
// steps, but ThreadSanitizer cannot see its lock.
class HeldLibrary {
 public:
  explicit HeldLibrary(const std::string& path);
  ~HeldLibrary();
  HeldLibrary(const HeldLibrary&) = delete;
  HeldLibrary& operator=(const HeldLibrary&) = delete;

 private:
  void* handle_;
};

// A host event the plug-in sent.
struct SentMidi {
  int deltaFrames;
  unsigned char status, data1, data2;
  bool operator==(const SentMidi&) const = default;
};

using engine_test::Midi;
using engine_test::MidiEventsRecord;

// Loads the plug-in, answers the version the test chooses, and records what it sends.
class EffectHost : public ov::vst::HostedEffect {
 public:
  explicit EffectHost(VstIntPtr versionAnswer = 2300) : versionAnswer_(versionAnswer) {}
  ~EffectHost() override { unload(); }

  // Loads and opens; configured for 48 kHz and the block size, not resumed.
  void Open(const std::string& path, VstInt32 blockSize = 64);
  void Resume() { dispatch(effMainsChanged, 0, 1); }
  void Suspend() { dispatch(effMainsChanged, 0, 0); }
  std::string Text(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0);
  // One block of processReplacing (or process with accumulate) over the buffers given.
  void Run(std::vector<std::vector<float>>& outputs, bool accumulate = false);
  // Sends the events for the next block.
  void SendMidi(const std::vector<VstMidiEvent>& events);

  std::vector<SentMidi> TakeSentMidi();
  int Count(VstInt32 opcode) const;

 protected:
  VstIntPtr handleHostCallback(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) override;

 private:
  VstIntPtr versionAnswer_;
  mutable std::mutex mutex_;
  std::vector<VstInt32> requests_;
  std::vector<SentMidi> sent_;
  MidiEventsRecord pending_;
};

}  // namespace effect_test
