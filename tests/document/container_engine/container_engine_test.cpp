// The container's engine build: merged and separate sub-containers, program-change targets, the
// nested note-source check, connections along the lines, the root's own values, and a document
// patch that runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "document/container.h"
#include "document/document_version.h"
#include "document/document_services.h"
#include "document/midi_automator.h"
#include "document/plug.h"
#include "engine/connector.h"
#include "engine/midi_buffers.h"
#include "engine/ov_audio_master.h"
#include "engine/ov_exception.h"
#include "engine/ug_container.h"
#include "engine/ug_control.h"
#include "platform/archive/archive.h"
#include "platform/archive/fixture_bytes.h"
#include "modules/midi/ctl_patch_sel.h"
#include "modules/midi/ug_patch_sel.h"
#include "registry/module_class_binding.h"
#include "registry/module_info.h"
#include "registry/class_record_catalogue.h"
#include "registry/module_registry.h"
#include "modules/midi/ug_midi_automator.h"
#include "modules/midi/ug_midi_automator_out.h"
#include "running_document.h"
#include "support/bench_modules.h"
#include "support/fake_application.h"

namespace {

using container_engine_test::kHostBlock;
using container_engine_test::RunningDocument;

// Rises from 0 to 0.49 in steps of 0.01 and starts over every 50 samples: at t = 75 the remainder
// is 25, so the value is 0.25. Being a plain function of the clock, it both feeds the Ramp module
// and gives the patch test its expected samples.
float RampAt(sample_clock t) { return static_cast<float>(t % 50) / 100.0f; }

class Ramp : public engine_test::StreamFeed {
 public:
  Ramp() : StreamFeed(&RampAt) {}
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<Ramp>(); }
};

// A control with a list output, to set the automator's channel with.
class ControlEngine : public ug_control {
 public:
  // Names its own class, so that the new object is a ControlEngine again and brings the "Value"
  // plug with it.
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ControlEngine>(); }
  // This override itself adds only "Value". The base call comes first, so the list output follows
  // whatever ug_control declares.
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override {
    ug_control::DeclarePlugs(declarations);
    // The declaration holds the address of value_, which ties the plug to this object's member.
    // The range lets it carry -1 to 15, and one test connects it to the automator's "Channel"
    // input.
    declarations.emplace_back(&value_, "Value", DR_OUT, PT_ENUM, "0", "range -1,15", 0, "");
  }

 private:
  short value_ = 0;
};

// The document side of kControlType. kPlainControlType runs the same engine class but passes no
// document factory, so the answer given here is what separates the two types in the automation
// test.
class AutomatableModule : public CUG {
 public:
  using CUG::CUG;
  bool WantsMidiAutomation() const override { return true; }
};

// Has the shape of a document factory, so that a Module_Info can hold a pointer to it. The object
// comes back as a raw owning pointer, and the caller has to take it over.
template <class Document>
CDocOb* MakeDocument(Module_Info* type) {
  return new Document(type);
}

constexpr const char* kDrumSource = "Drum Trigger";   // a note source (0x20) and a MIDI source (0x40)
constexpr const char* kMidiSource = "MIDI Automator";  // a MIDI source only
constexpr const char* kRampType = "Engine Build Ramp";             // "Out"
constexpr const char* kProbeType = "Engine Build Probe";           // "In"
constexpr const char* kMidiProbeType = "Engine Build MIDI Probe";  // "MIDI In"
constexpr const char* kControlType = "Engine Build Control";       // automatable
constexpr const char* kPlainControlType = "Engine Build Plain Control";

// Registers the test's own types on the first call and then looks the name up among all registered
// types, built-in ones included. The helpers below call it before CDocOb::CreateByName, so that
// the test types exist by the time they are asked for.
Module_Info& Type(const char* name) {
  // The initializer of a function-local static runs once per process, so the types are registered
  // a single time however many tests and cases call this.
  static const bool registered = [] {
    ModuleRegistry& registry = ModuleRegistry::Instance();
    registry.RegisterModule(
        std::make_unique<Module_Info>(kRampType, "", 0, 0, nullptr, &MakeEngineObject<Ramp>, 0x100, -1));
    registry.RegisterModule(std::make_unique<Module_Info>(kProbeType, "", 0, 0, nullptr,
                                                          &MakeEngineObject<engine_test::AudioProbe>, 0x100, -1));
    registry.RegisterModule(std::make_unique<Module_Info>(kMidiProbeType, "", 0, 0, nullptr,
                                                          &MakeEngineObject<engine_test::MidiProbe>, 0x100, -1));
    // The only registration here with a document factory: its modules are made as
    // AutomatableModule.
    registry.RegisterModule(std::make_unique<Module_Info>(kControlType, "", 0, 0, &MakeDocument<AutomatableModule>,
                                                          &MakeEngineObject<ControlEngine>, 0x100, -1));
    registry.RegisterModule(std::make_unique<Module_Info>(kPlainControlType, "", 0, 0, nullptr,
                                                          &MakeEngineObject<ControlEngine>, 0x100, -1));
    return true;
  }();
  (void)registered;
  Module_Info* type = ModuleRegistry::Instance().GetModuleInfo(name);
  // A misspelt name ends the test with that name in the message instead of a null dereference
  // further on.
  if (type == nullptr) throw std::logic_error(std::string("no type ") + name);
  return *type;
}

// An option is a plug that holds text, so on is written as "1" and off as "0".
void SetOption(CContainer& container, const char* name, bool on) { container.GetPlug(name)->SetValueText(on ? "1" : "0"); }

class ContainerEngineTest : public ::testing::Test {
 protected:
  // NewRoot stores the address of document, so document has to be declared, and therefore
  // constructed, before top. root is only a shorter way to write *top.
  ContainerEngineTest() : top(NewRoot()), root(*top) {}

  // Made as a document makes its objects: a container with its IO module and option plugs.
  static std::unique_ptr<CContainer> MadeContainer() {
    // Called for its side effect, the registration; the returned type is not needed.
    Type("Container");
    return std::unique_ptr<CContainer>(dynamic_cast<CContainer*>(CDocOb::CreateByName("Container").release()));
  }
  static CContainer& AddContainer(CContainer& parent) {
    // The parent takes ownership and the returned reference names the object just added.
    // MadeContainer has already established its type, so a static cast is enough.
    return static_cast<CContainer&>(parent.AddObject(MadeContainer()));
  }
  static CUG& AddModule(CContainer& parent, const char* type, bool disabled = false) {
    // Makes sure the type is registered, and throws for an unknown name before anything is created
    // or added.
    Type(type);
    return Added(parent, CDocOb::CreateByName(type), disabled);
  }
  // Builds a plain CUG on the given type without going through CreateByName. The automator pair
  // test uses it to place a "MIDI Automator Output" directly.
  static CUG& AddModule(CContainer& parent, Module_Info& type) { return Added(parent, std::make_unique<CUG>(&type), false); }
  static CUG& Added(CContainer& parent, std::unique_ptr<CDocOb> made, bool disabled) {
    // The parent owns the module from here on. The reference cast throws std::bad_cast if the
    // object is not a CUG, which fails the test at once.
    auto& module = dynamic_cast<CUG&>(parent.AddObject(std::move(made)));
    // This is a toggle and not a setter, so it relies on the module being enabled when it is new.
    if (disabled) module.ToggleDisabled();
    return module;
  }
  // A root of its own for each case of a table.
  std::unique_ptr<CContainer> NewRoot() {
    std::unique_ptr<CContainer> made = MadeContainer();
    // The root gets the address of the fixture's document, so it must not outlive the fixture.
    made->SetDocument(&document);
    return made;
  }
  // What the application does: the root's engine object, then the finishing step.
  ug_container& Build(CContainer& built) {
    // The fixture owns one engine at a time, and a second Build replaces the first. The root must
    // be enabled: a disabled one yields no engine object, and the cast below dereferences the
    // result. Tests that expect nothing call CreateEngineObject themselves.
    engine = built.CreateEngineObject();
    built.FinishEngineBuild();
    return dynamic_cast<ug_container&>(*engine);
  }
  // Usable only after a build, since it dereferences the container's engine object. A merged
  // container has one as well.
  static ug_container& EngineOf(const CContainer& container) {
    return dynamic_cast<ug_container&>(*container.GetEngineObject());
  }

  // Members are destroyed in reverse order: the engine first, then the document tree, and last the
  // document with its master, which both of them refer to.
  RunningDocument document;
  std::unique_ptr<CContainer> top;
  CContainer& root;
  std::unique_ptr<ug_base> engine;  // destroyed before the master
};

// Each case adds one thing to a sub-container that already holds a ramp, then looks at which
// engine container became the parent of the ramp and of the IO module.
TEST_F(ContainerEngineTest, OnlySubContainersWithAnEnabledMidiSourceGetAnEngineContainer) {
  struct Case {
    const char* what;
    std::function<void(CContainer&)> fill;
    bool separate;
  };
  const std::vector<Case> cases{
      {"plain modules", [](CContainer&) {}, false},
      {"a disabled Midi to CV", [](CContainer& sub) { AddModule(sub, "Midi to CV", true); }, false},
      {"a Midi to CV", [](CContainer& sub) { AddModule(sub, "Midi to CV"); }, true},
      {"a MIDI source that drives no voices", [](CContainer& sub) { AddModule(sub, kMidiSource); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::unique_ptr<CContainer> fresh = NewRoot();
    CContainer& sub = AddContainer(*fresh);
    CUG& ramp = AddModule(sub, kRampType);
    c.fill(sub);
    // Asked before the build, so the answer comes from the document modules alone.
    EXPECT_EQ(sub.NeedsOwnEngineContainer(), c.separate);
    ug_container& rootEngine = Build(*fresh);
    ug_container& subEngine = EngineOf(sub);
    // The sub-container gets an engine object below the root's in both outcomes. Merging only
    // changes where its contents go.
    EXPECT_EQ(subEngine.GetParent(), &rootEngine);
    const EngineContainer* expected = c.separate ? &subEngine : &rootEngine;
    EXPECT_EQ(ramp.GetEngineObject()->GetParent(), expected);
    // The IO module has to land beside the modules it serves, in the merged case as well as the
    // separate one.
    EXPECT_EQ(sub.GetIOModule()->GetEngineObject()->GetParent(), expected);
    if (!c.separate) {
      EXPECT_EQ(subEngine.GetVoiceCount(), 1);
      EXPECT_EQ(subEngine.GetVoiceAt(0).GetModuleCount(), 0) << "merged: no modules or voices of its own";
    }
    // The engine belongs to the fixture but fresh dies at the end of this pass, so the engine is
    // let go while its document tree still exists.
    engine.reset();
  }
}

TEST_F(ContainerEngineTest, ProgramChangesReachTheNearestContainerThatTakesThem) {
  struct Case {
    const char* what;
    std::function<void(CContainer&)> fill;
    bool ownTarget;
  };
  const std::vector<Case> cases{
      {"following program changes", [](CContainer&) {}, false},
      {"ignoring program changes", [](CContainer& sub) { SetOption(sub, "Ignore Program Change", true); }, true},
      {"holding a Patch Select", [](CContainer& sub) { AddModule(sub, "Patch Select"); }, true},
      {"with its own engine container", [](CContainer& sub) { AddModule(sub, kMidiSource); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::unique_ptr<CContainer> fresh = NewRoot();
    CContainer& sub = AddContainer(*fresh);
    CUG& ramp = AddModule(sub, kRampType);
    c.fill(sub);
    ug_container& rootEngine = Build(*fresh);
    // The sub-container's own engine object aims at the root in every case. Only the target of the
    // modules inside it depends on the options and contents.
    EXPECT_EQ(EngineOf(sub).GetProgramChangeTarget(), &rootEngine);
    const EngineContainer* expected = c.ownTarget ? &EngineOf(sub) : &rootEngine;
    EXPECT_EQ(ramp.GetEngineObject()->GetProgramChangeTarget(), expected);
    engine.reset();
  }
}

// The container's program and the engine's stay in step: a program chosen on the container is
// sent once, and one the engine received becomes the container's without coming back.
TEST_F(ContainerEngineTest, PatchSelectKeepsTheContainerAndItsEngineOnOneProgram) {
  auto& select = dynamic_cast<Ctl_PatchSel&>(AddModule(root, "Patch Select"));
  // Set before the build, so that the engine object has a program to start from.
  root.SetCurrentProgram(4);
  ug_container& rootEngine = Build(root);
  auto& selectEngine = dynamic_cast<ug_patch_sel&>(*select.GetEngineObject());
  EXPECT_EQ(selectEngine.GetProgram(), 4) << "the engine starts on the container's program";
  // Reads the module's output buffer directly, with no probe module or line in the patch.
  midi_input echo(selectEngine.GetPlugByName("MIDI Out")->GetMidiOutput());
  // Every call runs one host block and then drains the output, so a result holds only what was
  // sent since the previous call. An empty list means that the block passed in silence.
  const auto sent = [&] {
    document.master.ProcessBlock(kHostBlock);
    std::vector<int> messages;
    while (!echo.IsEmpty()) messages.push_back(echo.Read().message);
    return messages;
  };
  document.master.Start(rootEngine);
  document.master.SetRunning(true);

  select.OnProgramChange(4);
  EXPECT_EQ(sent(), std::vector<int>{}) << "the program it has";
  root.SetCurrentProgram(6);
  // The shift binds before the or: 6 << 8 is 0x600, and with 0xC0 the message is 0x6C0. The status
  // byte, a program change on the first channel, sits in the low byte and the program number in
  // the next.
  EXPECT_EQ(sent(), std::vector<int>{0xC0 | 6 << 8});

  // As received MIDI leaves it: the patch's own change, newer than the container's.
  selectEngine.SetProgram(9);
  // Marks the engine's change as the newer one. Refresh then copies 9 to the container instead of
  // sending the container's 6 to the engine.
  selectEngine.GetProgramChangeTarget()->NoteProgramSent();
  select.Refresh();
  EXPECT_EQ(root.GetCurrentProgram(), 9);
  EXPECT_EQ(sent(), std::vector<int>{}) << "not sent back";
  selectEngine.SetProgram(128);
  select.Refresh();
  EXPECT_EQ(root.GetCurrentProgram(), 9) << "an engine program of 128 is none";
  document.master.SetRunning(false);
}

// Before version 50 the module was stored as a control: that record is read whole and dropped.
TEST(PatchSelectRecord, AnOldControlRecordReadsThroughToAPlainModule) {
  // The two versions on either side of the format change, which must give the same module.
  for (const int version : {49, 50}) {
    SCOPED_TRACE(version);
    archive_test::Bytes bytes;
    bytes.NewClass(1, "Ctl_PatchSel").I32(15).U16(0);  // legacy type number, no old parent
    bytes.U16(0).ShortText("Old Select").U16(0).I32(1).I32(2).I32(30).I32(40);
    // Only the older record carries these fields. Read under version 50 they would be left over,
    // and under 49 a record without them would end too early.
    if (version < 50) bytes.U32(1).I32(3).I32(10).I32(20).I32(60).I32(140);  // one value, panel
    // Sets the version that the reading code sees for as long as the scope lives, so it has to
    // exist before ReadOwned.
    const DocumentVersionScope scope(version);
    platform::archive::Archive ar = platform::archive::Archive::Loading(bytes.Data());
    const std::unique_ptr<CDocOb> read = ar.ReadOwned<CDocOb>();
    // In a whole project the next object follows directly, so a single unread byte would shift
    // everything after this record.
    EXPECT_EQ(ar.Remaining(), 0u);
    auto* select = dynamic_cast<Ctl_PatchSel*>(read.get());
    ASSERT_NE(select, nullptr);
    ASSERT_NE(select->GetModuleType(), nullptr);
    EXPECT_EQ(select->GetModuleType()->GetUniqueName(), "Patch Select");
    // The value stored with the old control leaves no plug behind.
    EXPECT_EQ(select->GetPlugCount(), 0);
  }
}

// A voice-driving note source in a separate sub-container below a container that directly holds
// one too stops the build (code 2, naming the container that holds the sub-container).
TEST_F(ContainerEngineTest, NestedNoteSourcesStopTheBuild) {
  // drumDisabled matters only together with drumAbove. throughMergedContainer puts one more
  // container, without a MIDI source of its own, between the drum source and the sub-container.
  struct Case {
    const char* what;
    bool drumAbove;
    bool drumDisabled;
    bool throughMergedContainer;
    std::function<void(CContainer&)> fill;
    bool refused;
  };
  const auto midiToCv = [](CContainer& sub) { AddModule(sub, "Midi to CV"); };
  const std::vector<Case> cases{
      {"alone", false, false, false, midiToCv, false},
      {"below a drum source", true, false, false, midiToCv, true},
      {"below a disabled drum source", true, true, false, midiToCv, true},
      {"below a drum source two levels up", true, false, true, midiToCv, true},
      {"disabled, in a separate sub-container",
       true,
       false,
       false,
       [](CContainer& sub) {
         // The MIDI source in the next line is what makes the sub-container separate. The disabled
         // Midi to CV still counts as its note source, just as a disabled drum source above still
         // counts, so this build is refused. Without the separate container, as in the next case,
         // the same disabled module is accepted.
         AddModule(sub, "Midi to CV", true);
         AddModule(sub, kMidiSource);
       },
       true},
      {"disabled, in a merged sub-container", true, false, false,
       [](CContainer& sub) { AddModule(sub, "Midi to CV", true); }, false},
      {"no note source, only a MIDI source", true, false, false,
       [](CContainer& sub) { AddModule(sub, kMidiSource); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::unique_ptr<CContainer> made = NewRoot();
    CContainer& fresh = *made;
    if (c.drumAbove) AddModule(fresh, kDrumSource, c.drumDisabled);
    // With the extra level, the container named in the exception is this one and not the root that
    // holds the drum source.
    CContainer& holder = c.throughMergedContainer ? AddContainer(fresh) : fresh;
    CContainer& sub = AddContainer(holder);
    CUG& ramp = AddModule(sub, kRampType);
    c.fill(sub);
    if (!c.refused) {
      std::unique_ptr<ug_base> built = fresh.CreateEngineObject();
      EXPECT_NE(built, nullptr);
      // Runs while built is still alive; built is destroyed on leaving this block, and the tree
      // below fresh only at the end of the pass.
      fresh.ClearEngineObject();
      continue;
    }
    try {
      fresh.CreateEngineObject();
      // Reached only if nothing was thrown. ADD_FAILURE records the failure and lets the remaining
      // cases run.
      ADD_FAILURE() << "built";
    } catch (const OvException& e) {
      EXPECT_EQ(e.GetCode(), OvException::kNestedNoteSources);
      EXPECT_EQ(e.GetFirst(), &holder);
      EXPECT_EQ(e.GetSecond(), nullptr);
    }
    // The engine objects made so far died with the tree.
    EXPECT_EQ(fresh.GetEngineObject(), nullptr);
    EXPECT_EQ(sub.GetEngineObject(), nullptr);
    EXPECT_EQ(ramp.GetEngineObject(), nullptr);
  }
}

// One output drives four lines: to an enabled probe, to a disabled one, to a container with
// nothing behind its wall and to a container with a probe behind it. The document accepts all
// four, and the build decides which become connectors.
TEST_F(ContainerEngineTest, LinesBecomeConnectionsBetweenBuiltModules) {
  CUG& ramp = AddModule(root, kRampType);
  CUG& probe = AddModule(root, kProbeType);
  CUG& disabledProbe = AddModule(root, kProbeType, true);
  CContainer& deadEnd = AddContainer(root);  // its inside leads nowhere
  CContainer& through = AddContainer(root);  // its inside leads to a probe
  CPlug2* const out = ramp.GetPlug("Out");
  for (CUG* target : {&probe, &disabledProbe}) ASSERT_NE(root.Connect(out, target->GetPlug("In")), nullptr);
  CPlug2* const deadEndWall = deadEnd.GetPlug("Spare");
  CPlug2* const throughWall = through.GetPlug("Spare");
  ASSERT_NE(root.Connect(out, deadEndWall), nullptr);
  ASSERT_NE(root.Connect(out, throughWall), nullptr);
  CUG& inside = AddModule(through, kProbeType);
  // The twin is the same wall plug seen from inside the container, so this line continues the one
  // that the root drew to throughWall.
  ASSERT_NE(through.Connect(throughWall->GetTwin(), inside.GetPlug("In")), nullptr);

  // The finishing step is left out on purpose of this check: the connectors must already exist
  // when CreateEngineObject returns.
  engine = root.CreateEngineObject();
  EXPECT_TRUE(probe.GetEnginePlug(probe.GetPlug("In"))->HasConnectors());
  EXPECT_EQ(disabledProbe.GetEngineObject(), nullptr);
  EXPECT_FALSE(deadEnd.GetEnginePlug(deadEndWall)->HasConnectors()) << "no enabled module behind the wall";
  EXPECT_TRUE(through.GetEnginePlug(throughWall)->HasConnectors());
  EXPECT_TRUE(inside.GetEnginePlug(inside.GetPlug("In"))->HasConnectors());
}

// Looks in one direction only, from the output's connectors to their destinations, and compares
// plugs by address. An output without connectors gives false.
bool Linked(const UPlug& from, const UPlug& to) {
  return std::any_of(from.GetConnectors().begin(), from.GetConnectors().end(),
                     [&](const connector* c) { return &c->GetDestination() == &to; });
}

TEST_F(ContainerEngineTest, AutomatableControlsSitBetweenTheAutomatorAndItsOutput) {
  CUG& automator = AddModule(root, kMidiSource);
  CUG& automated = AddModule(root, kControlType);
  CUG& channelSetter = AddModule(root, kControlType);
  CUG& notAutomated = AddModule(root, kPlainControlType);
  // Both controls get the same controller number, so the line to "Channel" below is the only thing
  // that sets them apart.
  for (CUG* control : {&automated, &channelSetter}) control->GetPlug("MIDI Controller ID")->SetValueText("7");
  // This control feeds the automator. Linking it behind the automator as well would close a loop,
  // which is why it is expected to stay out of the automation.
  ASSERT_NE(root.Connect(channelSetter.GetPlug("Value"), automator.GetPlug("Channel")), nullptr);

  ug_container& rootEngine = Build(root);
  ASSERT_EQ(rootEngine.GetMidiAutomator(), automator.GetEngineObject());
  ASSERT_NE(rootEngine.GetMidiAutomationOutput(), nullptr);
  UPlug& hiddenOutput = *automator.GetEngineObject()->GetPlugByName("Hidden Output");
  UPlug& hiddenInput = *rootEngine.GetMidiAutomationOutput()->GetPlugByName("Hidden Input");
  struct Case {
    const char* what;
    CUG& control;
    bool linked;
    int controllerId;
  };
  // The channel setter is expected at -1 although its plug text says 7: a control left out of the
  // automation gets no controller number in the engine.
  for (const Case& c : {Case{"automatable", automated, true, 7}, Case{"setting the channel", channelSetter, false, -1},
                        Case{"not automatable", notAutomated, false, -1}}) {
    SCOPED_TRACE(c.what);
    auto& control = dynamic_cast<ug_control&>(*c.control.GetEngineObject());
    EXPECT_EQ(Linked(hiddenOutput, *control.GetPlugByName("MIDI In")), c.linked);
    EXPECT_EQ(Linked(*control.GetPlugByName("MIDI Out"), hiddenInput), c.linked);
    EXPECT_EQ(control.GetControllerId(), c.controllerId);
  }
}

TEST_F(ContainerEngineTest, TheAutomatorsPairIsRegisteredAndSortedAroundItsControls) {
  const std::vector<std::string> mismatches = ClassRecordMismatches();
  // Only the entry for this one class has to be absent; other entries in the list do not fail the
  // test.
  EXPECT_EQ(std::find(mismatches.begin(), mismatches.end(), "missing CMidiAutomator"), mismatches.end());
  auto* automator = dynamic_cast<CMidiAutomator*>(&AddModule(root, kMidiSource));
  ASSERT_NE(automator, nullptr);
  EXPECT_EQ(automator->GetRuntimeClass().Name(), "CMidiAutomator");
  // Has the same type as the companion that the build makes by itself. It is there to show that
  // the automator links its own companion and not any module of that type.
  CUG& placed = AddModule(root, Type("MIDI Automator Output"));
  CUG& control = AddModule(root, kControlType);
  control.GetPlug("MIDI Controller ID")->SetValueText("7");

  ug_container& rootEngine = Build(root);
  ug_base* const main = automator->GetEngineObject();
  ASSERT_EQ(rootEngine.GetMidiAutomator(), main);
  auto* companion = dynamic_cast<ug_midi_automator_out*>(rootEngine.GetMidiAutomationOutput());
  ASSERT_NE(companion, nullptr);
  EXPECT_EQ(automator->GetCompanion(), companion);
  // The cast brings both pointers to ug_base*, the type in which main is held.
  EXPECT_EQ(static_cast<ug_base*>(companion->GetAutomator()), main);
  EXPECT_EQ(companion->GetProgramChangeTarget(), &rootEngine);
  // Lines drawn from the automator's "MIDI Out" are served by the companion's plug, and the
  // companion runs after the controls.
  EXPECT_EQ(main->GetPlugByName("MIDI Out")->GetRedirectTarget(), companion->GetPlugByName("MIDI Out"));
  EXPECT_EQ(dynamic_cast<ug_midi_automator_out&>(*placed.GetEngineObject()).GetAutomator(), nullptr)
      << "one placed by the project is linked by no automator";
  // Higher orders run first.
  EXPECT_GT(main->GetSortOrder(), control.GetEngineObject()->GetSortOrder());
  EXPECT_GT(control.GetEngineObject()->GetSortOrder(), companion->GetSortOrder());
}

// Both pointers on the container must stay null, the automation output as well as the automator,
// since the companion is made only for an automator that is built.
TEST_F(ContainerEngineTest, ADisabledAutomatorRegistersNothing) {
  CUG& automator = AddModule(root, kMidiSource, true);
  ug_container& rootEngine = Build(root);
  EXPECT_EQ(automator.GetEngineObject(), nullptr);
  EXPECT_EQ(dynamic_cast<CMidiAutomator&>(automator).GetCompanion(), nullptr);
  EXPECT_EQ(rootEngine.GetMidiAutomator(), nullptr);
  EXPECT_EQ(rootEngine.GetMidiAutomationOutput(), nullptr);
}

// A send-all writes four messages for each NRPN control at once; the output's ring was sized for
// them when the engine was built.
TEST_F(ContainerEngineTest, ASendAllOfManyControlsLosesNoMessage) {
  // Four messages for each of 150 controls make 600 in one burst. Numbers above 127 also need both
  // halves of an NRPN number: 149 is 1 * 128 + 21.
  constexpr int kControls = 150;
  CUG& automator = AddModule(root, kMidiSource);
  automator.GetPlug("Send All On Patch Change")->SetValueText("1");
  CUG& probe = AddModule(root, kMidiProbeType);
  ASSERT_NE(root.Connect(automator.GetPlug("MIDI Out"), probe.GetPlug("MIDI In")), nullptr);
  for (int n = 0; n < kControls; ++n) {
    CUG& control = AddModule(root, kControlType);
    control.GetPlug("MIDI Controller ID")->SetValueText("99");
    control.GetPlug("MIDI NRPN")->SetValueText(std::to_string(n));
  }
  ug_container& rootEngine = Build(root);
  document.master.Start(rootEngine);
  document.master.SetRunning(true);
  // The burst is stamped one host block after the start, so a single block would not be enough to
  // see it.
  for (int block = 0; block < 3; ++block) document.master.ProcessBlock(kHostBlock);
  document.master.SetRunning(false);
  const auto& events = dynamic_cast<engine_test::MidiProbe&>(*probe.GetEngineObject()).GetEvents();
  ASSERT_EQ(events.size(), 4u * kControls);
  for (std::size_t i = 0; i < events.size(); ++i) {
    // The controller number sits above the status byte, in bits 8 to 14. The loop checks the
    // numbers and their order, not the values they carry.
    const int controller = (events[i].message >> 8) & 0x7F;
    // Each control sends the NRPN number, high half (99) then low half (98), followed by the data,
    // high (6) then low (38). Event 5, the second of the second control, must therefore be a 98. A
    // lost message would shift the pattern.
    ASSERT_EQ(controller, (std::array<int, 4>{99, 98, 6, 38})[i % 4]) << i;
    ASSERT_EQ(events[i].time, static_cast<sample_clock>(kHostBlock)) << "one sub-block after the start";
  }
}

// The root has no parent to hand its option on, so its "Polyphony" text has to reach the engine
// object directly, both as the limit and as the number of voices made.
TEST_F(ContainerEngineTest, TheRootsOwnValuesReachItsEngine) {
  root.GetPlug("Polyphony")->SetValueText("3");
  AddModule(root, "Midi to CV");
  ug_container& rootEngine = Build(root);
  EXPECT_EQ(rootEngine.GetPolyphonyLimit(), 3);
  EXPECT_EQ(rootEngine.GetVoiceCount(), 3) << "the voice pool follows the document's polyphony";
}

TEST_F(ContainerEngineTest, DisabledRootBuildsNothing) {
  root.ToggleDisabled();
  AddModule(root, kRampType);
  // Called directly and not through Build, which would dereference the null result.
  EXPECT_EQ(root.CreateEngineObject(), nullptr);
  root.FinishEngineBuild();  // nothing to finish
}

TEST_F(ContainerEngineTest, ARootOfAModulesTypeBuildsNothing) {
  // As a damaged project binds it: the probe's input would have no container to feed it.
  CContainer odd(&Type(kProbeType));
  odd.SetDocument(&document);
  EXPECT_EQ(odd.CreateEngineObject(), nullptr);
  EXPECT_EQ(odd.GetEngineObject(), nullptr);
}

// root -> "Main" (merged) holding a ramp times 3 V, out through its IO module to a probe. The
// 3 V is the value of Main's own input, which reaches the module inside through the wall.
TEST_F(ContainerEngineTest, ADocumentPatchRunsAsBuilt) {
  CContainer& main = AddContainer(root);
  main.SetName("Main");
  CUG& ramp = AddModule(main, kRampType);
  CUG& multiply = AddModule(main, "Multiply");
  CUG& probe = AddModule(root, kProbeType);
  CUG& io = *main.GetIOModule();
  ASSERT_NE(main.Connect(ramp.GetPlug("Out"), multiply.GetPlug("Input 1")), nullptr);
  // The first use of "Spare" becomes an input of Main: the line below takes the signal from it
  // into the multiplier.
  CPlug2* const level = io.GetPlug("Spare");
  ASSERT_NE(main.Connect(level, multiply.GetPlug("Input 2")), nullptr);
  ASSERT_NE(level->GetTwin(), nullptr);
  // The twin is the plug on Main's outside. No line in the root leads to it, so its own value is
  // what the multiplier receives.
  level->GetTwin()->SetValueText("3");
  // Asked for again once the first one is connected, "Spare" has to give another plug, because
  // this one carries the product out of Main.
  CPlug2* const out = io.GetPlug("Spare");
  ASSERT_NE(main.Connect(multiply.GetPlug("Output"), out), nullptr);
  ASSERT_NE(out->GetTwin(), nullptr);
  ASSERT_NE(root.Connect(out->GetTwin(), probe.GetPlug("In")), nullptr);

  ug_container& rootEngine = Build(root);
  document.master.Start(rootEngine);
  document.master.SetRunning(true);
  for (int block = 0; block < 4; ++block) document.master.ProcessBlock(kHostBlock);
  const auto& samples = dynamic_cast<engine_test::AudioProbe&>(*probe.GetEngineObject()).GetSamples();
  // Exactly four blocks of samples means that the probe saw every sample once. The loop can then
  // use the index as the clock time.
  ASSERT_EQ(samples.size(), 4u * kHostBlock);
  for (sample_clock t = 0; t < static_cast<sample_clock>(samples.size()); ++t) {
    // At t = 75 the ramp gives 0.25, so the probe must hold 0.75. Comparing at the same t also
    // shows that the wall and the multiplier add no delay.
    ASSERT_NEAR(samples[static_cast<std::size_t>(t)], 3.0f * RampAt(t), 1e-6f) << "at " << t;
  }
  document.master.SetRunning(false);
}

}  // namespace
