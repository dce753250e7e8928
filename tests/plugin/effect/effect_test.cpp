// The effect's face to the host: what it says of itself from the patch, when it refuses to run,
// and its answers to calls with bad indices.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/doc_base.h"
#include "document/document_version.h"
#include "document/skin_catalogue.h"
#include "platform/archive/archive.h"
#include "skins/skin_manager.h"
#include "document/container.h"
#include "document/cug.h"
#include "document/plug.h"
#include "platform/vst/load_error.h"
#include "plugin/effect/effect_fixture.h"

namespace effect_test {
namespace {

using ov::vst::LoadError;

// Two sliders, so that the host order (by name) differs from the order they were added in.
std::unique_ptr<Project> SliderProject() {
  auto project = OscillatorProject();
  project->Add("Slider").SetName("Volume");
  project->Add("Slider").SetName("Attack");
  return project;
}

// Every answer here comes from what the project stores, so each setting made before Bytes() has
// its expectation below; the zero inputs and the single output follow from a patch that is one
// oscillator played to the outside.
TEST(EffectTest, DescribesItselfFromThePatch) {
  auto project = SliderProject();
  // Three characters for a four-character code: the id is filled up with a space, as the uniqueID
  // check below shows.
  project->Document().SetIdText("Fx1");
  project->Document().SetPluginFlags(COrvantaDocBase::kFlagSynth);
  project->Document().SetCanMono(false);
  PluginCopy plugin("Described", project->Bytes());
  EffectHost host;
  host.Open(plugin.Path());
  const AEffect& effect = *host.effect();
  EXPECT_EQ(effect.numInputs, 0);
  EXPECT_EQ(effect.numOutputs, 1);
  EXPECT_EQ(effect.numParams, 2);
  EXPECT_EQ(effect.uniqueID, vstFourCharCode('F', 'x', '1', ' '));
  EXPECT_EQ(effect.flags & (effFlagsIsSynth | effFlagsProgramChunks | effFlagsCanReplacing),
            effFlagsIsSynth | effFlagsProgramChunks | effFlagsCanReplacing);
  // Masking with four flags and comparing with one checks both ways at once: the editor flag must
  // be set, and mono, VU and clip must be clear. SetCanMono(false) above is what the mono part
  // rests on.
  EXPECT_EQ(effect.flags & (effFlagsHasEditor | effFlagsCanMono | effFlagsHasVu | effFlagsHasClip), effFlagsHasEditor);
  EXPECT_EQ(host.dispatch(effGetPlugCategory), kPlugCategSynth);
  EXPECT_EQ(host.Text(effGetEffectName), "Sine Patch");
  EXPECT_EQ(host.Text(effGetVendorString), "Vardeno");
  EXPECT_EQ(host.Text(effGetProductString), "");
  EXPECT_EQ(host.dispatch(effGetVendorVersion), 1);
  // Attack was added last but answers at index 0, since the host's order goes by name.
  EXPECT_EQ(host.Text(effGetParamName, 0), "Attack");
  EXPECT_EQ(host.Text(effGetParamName, 1), "Volume");
  EXPECT_EQ(host.Text(effGetParamDisplay, 0), "0.000");
}

// Skins of those names with no images and no font categories, in the project's skin list form.
COrvantaDocBase::SkinListWriter SkinList(const std::vector<std::string>& names) {
  // The list is captured by value because the writer may run after the caller's vector is gone; a
  // captured reference would dangle then.
  return [names](platform::archive::Archive& ar) {
    ar.Write<std::int32_t>(static_cast<std::int32_t>(names.size()));
    for (const std::string& name : names) {
      ar.WriteText(name);
      ar.WriteObject(nullptr);
      ar.WriteCount(0);
    }
  };
}

// Skins resolve while the project is read, in a library just loaded (no editor has made its skin
// manager yet): each skin name that the project does not carry is told once, with the skin used
// in its place. The main container and two inside it ask for "Chrome", "Chrome" and "Brass", the
// root for "default".
TEST(EffectTest, AMissingSkinIsToldOnceWhenTheProjectIsRead) {
  SkinManager names;  // lends the containers the names they store, then steps back
  {
    // The manager has to be filled through its own loading code, so the list is first written to a
    // storing archive and the bytes are read back. These bytes hold the skin list alone and no
    // document version, so the scope sets one for the time of the read.
    platform::archive::Archive out = platform::archive::Archive::Storing();
    SkinList({"Chrome", "Brass"})(out);
    const DocumentVersionScope version(kCurrentDocumentVersion);
    platform::archive::Archive in = platform::archive::Archive::Loading(out.TakeBytes());
    names.LoadSkins(in);
  }
  auto project = OscillatorProject("Skinned");
  auto& inner = dynamic_cast<CContainer&>(project->Add("Container"));
  auto& other = dynamic_cast<CContainer&>(project->Add("Container"));
  // GetSkin and SetSkin run with this manager as the process-wide catalogue. The one found here is
  // put back before any plug-in is opened, so the swap covers only the building of the project.
  SkinCatalogue* const installed = GetSkinCatalogue();
  SetSkinCatalogue(&names);
  project->Main().SetSkin(names.GetSkin("Chrome"));
  inner.SetSkin(names.GetSkin("Chrome"));
  other.SetSkin(names.GetSkin("Brass"));
  SetSkinCatalogue(installed);

  // One skin list to store with the same project, and the messages expected from it. The expected
  // messages stand in sorted order, because the captured ones are sorted before the comparison.
  struct Case {
    const char* what;
    std::vector<std::string> carried;  // empty: no skin list
    std::vector<std::string> told;
  };
  // In the first case Chrome is asked for twice but told once, and the root's "default" brings no
  // message. In the second, "chrome" and "BRASS" satisfy Chrome and Brass, so letter case does not
  // count. In the third, Brass is the only skin carried and replaces both others; capitals sort
  // before small letters, so 'Chrome' comes before 'default'.
  const Case cases[] = {
      {"no skins carried", {}, {"Can't find skin 'Brass'. Using default", "Can't find skin 'Chrome'. Using default"}},
      {"all carried", {"default", "chrome", "BRASS"}, {}},
      {"no default carried", {"Brass"}, {"Can't find skin 'Chrome'. Using Brass", "Can't find skin 'default'. Using Brass"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An empty writer leaves the skin list out of the project, which is not the same as SkinList
    // of no names: that would store a list with a count of zero.
    PluginCopy plugin("Skins", project->Bytes({}, c.carried.empty() ? COrvantaDocBase::SkinListWriter{} : SkinList(c.carried)));
    EffectHost host;
    // Capturing starts before Open because the skins resolve while the project is read, which
    // happens inside that call.
    testing::internal::CaptureStderr();
    host.Open(plugin.Path());
    std::istringstream shown(testing::internal::GetCapturedStderr());
    std::vector<std::string> told;
    for (std::string line; std::getline(shown, line);) {
      // Other lines on stderr are passed over, so this test depends on the skin messages alone.
      if (line.starts_with("Orvanta: Can't find skin")) told.push_back(line.substr(std::strlen("Orvanta: ")));
    }
    std::ranges::sort(told);
    EXPECT_EQ(told, c.told);
  }
}

// A VST host that answers 0 when asked for its version is to be given no effect. The project is a
// good one, so the host's answer is the only ground for the refusal.
TEST(EffectTest, AHostWithoutAVersionGetsNoEffect) {
  PluginCopy plugin("Versionless", OscillatorProject()->Bytes());
  EffectHost host(0);
  EXPECT_THROW(host.load(plugin.Path()), LoadError);
}

TEST(EffectTest, AProjectWithoutMainContainerGivesNoEffectAndLeavesTheNextOneAlone) {
  const std::vector<std::uint8_t> good = OscillatorProject()->Bytes();
  PluginCopy plugin("Twice", good);
  // With the image held, the refused load and the one after it run on the same library statics as
  // this instance. Were it unloaded in between, each load would start afresh and could not show
  // anything left behind by the failure.
  EffectHost holder;  // keeps the library image loaded across the failed construction
  holder.Open(plugin.Path());

  Project empty;
  // Once removed, the main container no longer belongs to the root, so the unique_ptr on the next
  // line takes it over and deletes it when the test ends.
  empty.Document().GetRootContainer()->RemoveObject(&empty.Main());
  const std::unique_ptr<CDocOb> removed(&empty.Main());
  plugin.WriteProject(empty.Bytes());
  EffectHost refused;
  EXPECT_THROW(refused.load(plugin.Path()), LoadError);

  // The same bytes that opened at the start go back, so a failure now could only come from what
  // the refused load left in the shared image.
  plugin.WriteProject(good);
  EffectHost second;
  second.Open(plugin.Path());
  EXPECT_EQ(second.Text(effGetEffectName), "Sine Patch");
}

// Refused, and the reason is told once: a project that cannot be read names the archive's
// error, a newer one says so in its own words.
TEST(EffectTest, AProjectThatCannotBeReadGivesNoEffectAndSaysWhy) {
  // The bytes to load and how many lines must give the general reason. The newer version expects
  // none, since its message is worded differently.
  struct Case {
    const char* what;
    std::vector<std::uint8_t> project;
    int reasons;  // lines that begin with the reason
  };
  const std::vector<std::uint8_t> whole = OscillatorProject()->Bytes();
  const std::vector<std::uint8_t> half(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2));
  // Taking 100 bytes needs a whole project of at least that length; the iterator range is not
  // checked.
  const std::vector<std::uint8_t> first100(whole.begin(), whole.begin() + 100);
  const Case cases[] = {
      {"half a project", half, 1},
      {"the first 100 bytes", first100, 1},
      {"no bytes", {}, 1},
      {"a newer version", {0xFF, 0xFF, 0xFF, 0x7F}, 0},
  };
  for (const Case& c : cases) {
    PluginCopy plugin("Damaged", c.project);
    EffectHost host;
    testing::internal::CaptureStderr();
    EXPECT_THROW(host.load(plugin.Path()), LoadError) << c.what;
    // The newline put in front lets a reason on the very first line match the search text, which
    // starts with a newline so that only beginnings of lines count.
    const std::string shown = "\n" + testing::internal::GetCapturedStderr();
    int reasons = 0;
    // Each search starts one past the last match, so a reason told twice is counted twice and
    // fails the comparison with 1.
    for (std::size_t at = shown.find("\nOrvanta: can't read the project: "); at != std::string::npos;
         at = shown.find("\nOrvanta: can't read the project: ", at + 1)) {
      ++reasons;
    }
    EXPECT_EQ(reasons, c.reasons) << c.what << ": " << shown;
  }
}

// A sine through a "Parametric EQ" (named "Tone") with a strong boost at its "Pitch".
std::unique_ptr<Project> EqualiserProject(const char* pitch) {
  auto project = OscillatorProject("Tone Patch");
  // The oscillator has to be fetched before the equaliser is added: afterwards the front module is
  // the equaliser, which is what the damaged index test relies on to find "Tone".
  CUG& oscillator = *project->Main().Modules().front();
  CUG& equaliser = project->Add("Parametric EQ");
  equaliser.SetName("Tone");
  equaliser.GetPlug("Boost/Cut")->SetValueText("8");
  equaliser.GetPlug("Pitch")->SetValueText(pitch);
  CPlug2* out = oscillator.GetPlug("Audio Out");
  // The lines the oscillator already has are cut first, so that its sound reaches the outside only
  // through the equaliser and a change of pitch there is not covered by the plain sine.
  out->DeleteLines();
  project->Connect(out, equaliser.GetPlug("Signal"));
  project->ConnectToOutside(equaliser.GetPlug("Output"));
  return project;
}

// Eight blocks of the project's one output, and what the plug-in wrote to stderr meanwhile.
std::vector<float> Played(const std::vector<std::uint8_t>& project, std::string& shown) {
  PluginCopy plugin("Tone", project);
  EffectHost host;
  // The capture spans opening, resuming and playing, so a message from any of these ends up in the
  // text handed back.
  testing::internal::CaptureStderr();
  host.Open(plugin.Path());
  host.Resume();
  std::vector<float> played;
  // One channel of 64 samples, overwritten by each Run, hence the copy after every block: 8 blocks
  // give 512 samples.
  std::vector<std::vector<float>> outputs(1, std::vector<float>(64));
  for (int block = 0; block < 8; ++block) {
    host.Run(outputs);
    played.insert(played.end(), outputs[0].begin(), outputs[0].end());
  }
  shown = testing::internal::GetCapturedStderr();
  return played;
}

// The equaliser's "Pitch" stored with index 33 instead of 1: the project loads with one message
// naming the module and plays with "Pitch" at its declared default (5 V), its own value lost.
TEST(EffectTest, ADamagedPlugIndexIsRepairedWithOneMessage) {
  // The stored pitch is 8 and the default 5, so losing the stored value changes the sound and can
  // be told from keeping it.
  std::unique_ptr<Project> damaged = EqualiserProject("8");
  CUG& equaliser = *damaged->Main().Modules().front();
  ASSERT_EQ(equaliser.GetName(), "Tone");
  std::string shown;
  const std::vector<float> repaired = Played(damaged->BytesWithStoredIndex(*equaliser.GetPlug("Pitch"), 33), shown);
  // Compared as a whole, so a second message or any other text on stderr fails as well.
  EXPECT_EQ(shown, "Orvanta: Tone : damaged plug list repaired\n");
  std::string none;
  // The samples are compared exactly, which needs two instances to render the same patch
  // identically. The comparison with pitch 8 then proves that the pitch is audible here; without
  // it, equality with 5 would say little.
  EXPECT_EQ(repaired, Played(EqualiserProject("5")->Bytes(), none));
  EXPECT_NE(repaired, Played(EqualiserProject("8")->Bytes(), none));
  EXPECT_EQ(none, "");
}

// The data file lies beside the library under the same name with the ending .dat. It is removed
// after the copy is made, and the message must carry both the plug-in's name and the full path.
TEST(EffectTest, AMissingDataFileIsNamedInTheMessage) {
  PluginCopy plugin("Pad", {});
  std::filesystem::remove(std::filesystem::path(plugin.Path()).replace_extension(".dat"));
  EffectHost host;
  testing::internal::CaptureStderr();
  EXPECT_THROW(host.load(plugin.Path()), LoadError);
  const std::string shown = testing::internal::GetCapturedStderr();
  const std::string data = std::filesystem::path(plugin.Path()).replace_extension(".dat").string();
  EXPECT_NE(shown.find("Pad: Can't find plugin data file. (" + data + ")"), std::string::npos) << shown;
}

TEST(EffectTest, WithoutPatchSelectTheHostSeesOneProgram) {
  auto project = OscillatorProject();
  project->Document().SetProgramCount(64);
  PluginCopy plugin("OneProgram", project->Bytes());
  EffectHost host;
  host.Open(plugin.Path());
  EXPECT_EQ(host.effect()->numPrograms, 1);
  // With one program, 0 is the only valid number. Each of these must leave the current program at
  // 0 instead of being stored or clamped to something else.
  for (VstIntPtr outside : {-1, 1, 3}) {
    host.dispatch(effSetProgram, 0, outside);
    EXPECT_EQ(host.dispatch(effGetProgram), 0) << "program " << outside;
  }
}

TEST(EffectTest, ParameterCallsOutsideTheRangeAnswerNothing) {
  PluginCopy plugin("Indices", SliderProject()->Bytes());
  EffectHost host;
  host.Open(plugin.Path());
  const VstInt32 count = host.effect()->numParams;
  host.setParameter(0, 0.25f);
  // There are two parameters, so these are 2, -1 and 1002: the first index past the end, one below
  // the start and one far outside.
  for (VstInt32 index : {count, -1, count + 1000}) {
    // The value differs from the 0.25 set before and from the 0 of the untouched parameter, so a
    // write that landed on either would show after the loop.
    host.setParameter(index, 0.75f);
    EXPECT_EQ(host.getParameter(index), 0.0f) << index;
    EXPECT_EQ(host.Text(effGetParamName, index), "") << index;
    EXPECT_EQ(host.Text(effGetParamLabel, index), "") << index;
    EXPECT_EQ(host.Text(effGetParamDisplay, index), "") << index;
    EXPECT_EQ(host.dispatch(effCanBeAutomated, index), 0) << index;
  }
  EXPECT_EQ(host.getParameter(0), 0.25f) << "the good parameter keeps its value";
  EXPECT_EQ(host.getParameter(1), 0.0f);
  // A valid index answers 1, which shows that the zeros above came from the index and not from a
  // call that answers 0 to everything.
  EXPECT_EQ(host.dispatch(effCanBeAutomated, 0), 1);
}

// The order is Attack 0, View 1, Volume 2, Meter 3: inputs by name, then the output, although
// Meter would sort before View. The asserts on the names stop the test if that order changes,
// since the indices below would then mean other parameters.
TEST(EffectTest, AParameterThatOnlyShowsThePatchKeepsItsValueAgainstTheHost) {
  auto project = SliderProject();
  project->Add("Scope").SetName("View");         // cannot be automated
  project->Add("Peak Meter").SetName("Meter");   // an output, after the inputs
  PluginCopy plugin("Shown", project->Bytes());
  EffectHost host;
  host.Open(plugin.Path());
  ASSERT_EQ(host.effect()->numParams, 4);
  ASSERT_EQ(host.Text(effGetParamName, 1), "View");
  ASSERT_EQ(host.Text(effGetParamName, 3), "Meter");
  for (VstInt32 index : {0, 1, 3}) host.setParameter(index, 0.4f);
  EXPECT_EQ(host.getParameter(0), 0.4f) << "a slider takes it";
  EXPECT_EQ(host.getParameter(1), 0.0f);
  EXPECT_EQ(host.getParameter(3), 0.0f);
  EXPECT_EQ(host.dispatch(effCanBeAutomated, 1), 0);
}

// VST answers 1 for yes, -1 for no and 0 for don't know. The strings the plug-in knows must give a
// firm yes or no, and one in the wrong letter case counts as unknown.
TEST(EffectTest, CanDoFollowsThePatch) {
  struct Case {
    const char* what;
    std::unique_ptr<Project> project;
    int flags;
    VstIntPtr receive, send, time;
  };
  Case cases[] = {
      {"audio only", OscillatorProject(), 0, -1, -1, -1},
      {"MIDI in and out, time info", MidiThroughProject(), COrvantaDocBase::kFlagWantsTimeInfo, 1, 1, 1},
  };
  for (Case& c : cases) {
    c.project->Document().SetPluginFlags(c.flags);
    PluginCopy plugin("CanDo", c.project->Bytes());
    EffectHost host;
    host.Open(plugin.Path());
    // The text is taken by value because the dispatcher wants a writable pointer, which a string
    // literal would not give.
    const auto canDo = [&host](std::string text) { return host.dispatch(effCanDo, 0, 0, text.data()); };
    EXPECT_EQ(canDo("receiveVstMidiEvent"), c.receive) << c.what;
    EXPECT_EQ(canDo("sendVstMidiEvent"), c.send) << c.what;
    EXPECT_EQ(canDo("sendVstTimeInfo"), c.time) << c.what;
    EXPECT_EQ(canDo("receivevstmidievent"), 0) << c.what << ": compared case-sensitively";
    EXPECT_EQ(canDo("bypass"), 0) << c.what;
    host.Resume();
    // The request for MIDI is counted only after Resume, and must have been made exactly when the
    // patch says it can receive events.
    EXPECT_EQ(host.Count(audioMasterWantMidi) > 0, c.receive == 1) << c.what;
  }
}

TEST(EffectTest, NamesAreCutToTheHostsBuffers) {
  const std::string forty(40, 'n');
  auto project = OscillatorProject(forty);
  project->Main().SetPatchName(0, std::string(30, 'p'));
  PluginCopy plugin("Names", project->Bytes());
  EffectHost host;
  host.Open(plugin.Path());
  // The effect name keeps 31 of its 40 characters, while the program name keeps kVstMaxProgNameLen
  // of its 30.
  EXPECT_EQ(host.Text(effGetEffectName), std::string(31, 'n'));
  EXPECT_EQ(host.Text(effGetProgramName), std::string(kVstMaxProgNameLen, 'p'));
  EXPECT_EQ(host.Text(effGetProgramNameIndexed, 0, 0), std::string(kVstMaxProgNameLen, 'p'));
  EXPECT_EQ(host.dispatch(effGetProgramNameIndexed, 127, 0, host.Text(effGetProgramName).data()), 1);
  // Index 127 was answered just above, so -1 and 128 are the nearest indices outside the range on
  // either side.
  for (VstInt32 outside : {-1, 128}) {
    // Filled with x beforehand, so that reading it as empty proves the plug-in wrote a terminator
    // even though it refused the index.
    std::string text(64, 'x');
    EXPECT_EQ(host.dispatch(effGetProgramNameIndexed, outside, 0, text.data()), 0) << outside;
    EXPECT_EQ(text.c_str(), std::string()) << outside;
  }
  std::string renamed = "Renamed";
  host.dispatch(effSetProgramName, 0, 0, renamed.data());
  EXPECT_EQ(host.Text(effGetProgramName), "Renamed");
}

// Hosts read these texts as UTF-8: a character the limit would split is left out whole, and a
// project's 8-bit text is cut as it always was.
TEST(EffectTest, NamesAreNotCutInsideACharacter) {
  const std::string u_umlaut = "\xC3\xBC";
  const std::string sun = "\xE6\x97\xA5";
  auto project = SliderProject();
  // 30 + 2 bytes make 32, and a cut at 31 would keep half of the umlaut, so 30 remain. The first
  // program name is 23 + 2 = 25 bytes against a limit of 24 and falls back to 23.
  project->Main().SetName(std::string(30, 'n') + u_umlaut);
  project->Main().SetPatchName(0, std::string(23, 'p') + u_umlaut);
  // In UTF-8 the byte E9 would open a longer character, but an x cannot continue one, so this is
  // 8-bit text: it is cut at 24 bytes and E9 stays as the last of them.
  project->Main().SetPatchName(1, std::string(23, 'l') + "\xE9" + "x");
  // SliderProject hands out no reference to its sliders, so Volume is looked up by name. Its new
  // name of v's still sorts after Attack and keeps index 1.
  for (const std::unique_ptr<CDocOb>& child : project->Main().GetChildren()) {
    auto* slider = dynamic_cast<CUG*>(child.get());
    if (slider != nullptr && slider->GetName() == "Volume") slider->SetName(std::string(29, 'v') + sun);
  }
  PluginCopy plugin("Characters", project->Bytes());
  EffectHost host;
  host.Open(plugin.Path());
  EXPECT_EQ(host.Text(effGetEffectName), std::string(30, 'n'));
  EXPECT_EQ(host.Text(effGetProgramName), std::string(23, 'p'));
  EXPECT_EQ(host.Text(effGetProgramNameIndexed, 0, 0), std::string(23, 'p'));
  EXPECT_EQ(host.Text(effGetProgramNameIndexed, 1, 0), std::string(23, 'l') + "\xE9");
  EXPECT_EQ(host.Text(effGetParamName, 1), std::string(29, 'v'));
  // 22 + 3 = 25 bytes is one too many, so the whole character goes; with 21 in front the name is
  // exactly 24 bytes and nothing is cut.
  std::string renamed = std::string(22, 'r') + sun;
  host.dispatch(effSetProgramName, 0, 0, renamed.data());
  EXPECT_EQ(host.Text(effGetProgramName), std::string(22, 'r'));
  renamed = std::string(21, 'r') + sun;
  host.dispatch(effSetProgramName, 0, 0, renamed.data());
  EXPECT_EQ(host.Text(effGetProgramName), renamed) << "a name that fits comes back whole";
}

TEST(EffectTest, OutputPinsAreTheMainContainersAudioOutputs) {
  // The flags expected are the same for every pin of a case: both pins of a marked pair say
  // stereo, and with three outputs none does, not even the first two.
  struct Case {
    const char* what;
    int outputs;
    int flags;
    VstInt32 expectedFlags;
  };
  const Case cases[] = {
      {"a pair marked stereo", 2, COrvantaDocBase::kFlagStereoPairs, kVstPinIsActive | kVstPinIsStereo},
      {"a pair not marked", 2, 0, kVstPinIsActive},
      {"an odd count", 3, COrvantaDocBase::kFlagStereoPairs, kVstPinIsActive},
  };
  for (const Case& c : cases) {
    Project project("Pins");
    for (int i = 0; i < c.outputs; ++i) project.ConnectToOutside(project.Add("Oscillator").GetPlug("Audio Out"));
    project.Document().SetPluginFlags(c.flags);
    PluginCopy plugin("Pins", project.Bytes());
    EffectHost host;
    host.Open(plugin.Path());
    ASSERT_EQ(host.effect()->numOutputs, c.outputs) << c.what;
    VstPinProperties pin{};
    for (int i = 0; i < c.outputs; ++i) {
      ASSERT_EQ(host.dispatch(effGetOutputProperties, i, 0, &pin), 1) << c.what;
      EXPECT_EQ(pin.flags, c.expectedFlags) << c.what;
      EXPECT_NE(pin.label[0], '\0') << c.what;
    }
    // Filling the struct first makes the zero flags below something the plug-in must have written
    // for the refused index, not a leftover.
    std::memset(&pin, 0x55, sizeof pin);
    EXPECT_EQ(host.dispatch(effGetOutputProperties, c.outputs, 0, &pin), 0) << c.what << ": the spare is no pin";
    EXPECT_EQ(pin.flags, 0) << c.what;
  }
}

}  // namespace
}  // namespace effect_test

namespace effect_test {
namespace {

// Without a display the editor still gives its size, and open answers 0 and leaves nothing.
TEST(EffectTest, TheEditorGivesTheProjectsSizeAndFailsToOpenWithoutADisplay) {
  // The library is loaded into this process and shares its environment, so the variable has to go
  // before the editor is asked to open.
  unsetenv("DISPLAY");
  struct Case {
    int width, height;
    ERect expected;
  };
  // ERect runs top, left, bottom, right, so 512 by 384 gives {0, 0, 384, 512}. Its fields are
  // 16-bit: a width of 40000 is held at 32767, and a height of -5 becomes 0.
  for (const Case c : {Case{512, 384, {0, 0, 384, 512}}, Case{40000, -5, {0, 0, 0, 32767}}}) {
    auto project = OscillatorProject();
    project->Document().SetEditorSize(c.width, c.height);
    PluginCopy plugin("Editor", project->Bytes());
    EffectHost host;
    host.Open(plugin.Path());
    // The call fills in a pointer to a rectangle that the plug-in owns, so it is read while the
    // host still has the effect open.
    ERect* rect = nullptr;
    EXPECT_EQ(host.dispatch(effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ((std::vector<int>{rect->top, rect->left, rect->bottom, rect->right}),
              (std::vector<int>{c.expected.top, c.expected.left, c.expected.bottom, c.expected.right}));
    EXPECT_EQ(host.dispatch(effIdle), 1);
    EXPECT_EQ(host.dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(1)), 0);
    // Idle and close come after an open that failed, as a host may send them anyway; getting
    // through both without a crash is the check.
    host.dispatch(effEditIdle);
    host.dispatch(effEditClose);
  }
}

}  // namespace
}  // namespace effect_test
