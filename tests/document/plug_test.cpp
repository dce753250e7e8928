// Connecting plugs: the rules and their messages, lines and their ends, spares on both sides of
// a container wall, and the walks that follow pass-through plugs.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "document/container.h"
#include "document/document_fakes.h"
#include "document/line.h"
#include "document/plug_feature.h"
#include "document/plug_io.h"
#include "platform/os/messages.h"
#include "registry/module_info.h"
#include "registry/module_registry.h"

namespace document_test {
namespace {

// Reading also clears, so each call returns what was shown since the last one. A test that needs
// the texts twice must keep the result, as the table test does.
std::vector<std::string> Messages() {
  std::vector<std::string> texts;
  for (const platform::os::Message& message : platform::os::CapturedMessages()) texts.push_back(message.text);
  platform::os::ClearCapturedMessages();
  return texts;
}

// Used to check that a module with an auto-duplicating plug has exactly one free copy, whatever
// was connected or deleted before.
int FreeSpares(const CUG& module) {
  return static_cast<int>(std::count_if(module.GetPlugs().begin(), module.GetPlugs().end(),
                                        [](const auto& plug) { return plug->IsUnconnectedSpare(); }));
}

class PlugTest : public ::testing::Test {
 protected:
  // The members below are built before this body runs, so messages shown while the modules were
  // added are cleared too, and the document is attached once they are all in the parent.
  PlugTest() {
    platform::os::ClearCapturedMessages();
    parent.SetDocument(&document);
  }
  CPlug2* Plug(CUG& module, const char* name) { return module.GetPlug(name); }

  FakeDocument document;
  // The order of these members matters. The references after it are filled by calls on the parent,
  // so it must come first; the document stands before it and so outlives it when the members are
  // destroyed in reverse.
  FakeContainer parent;
  CUG& a = parent.AddModule(kSignalType);
  CUG& b = parent.AddModule(kSignalType);
  CUG& three = parent.AddModule(kThreePlugType);
  CUG& source = parent.AddModule(kSourceType);
  CUG& spares = parent.AddModule(kSparePlugType);
  CUG& autoList = parent.AddModule(kAutoListType);
};

TEST_F(PlugTest, ConnectionRules) {
  // Set up: one line into "Signal In", one from "List Out" into "List In".
  ASSERT_NE(three.GetPlug("Out")->ConnectTo(three.GetPlug("Signal In")), nullptr);
  ASSERT_NE(Plug(source, "List Out")->ConnectTo(Plug(a, "List In")), nullptr);
  ASSERT_NE(Plug(autoList, "Link")->ConnectTo(Plug(spares, "Link")), nullptr);
  // The check also empties the message list, so the first row starts clean.
  ASSERT_TRUE(Messages().empty());
  // The plug in "self" is the one asked, and the side matters: "Other List In" and "List Out"
  // refuse each other with kIncompatibleChoices when the input is asked and with kWrongListbox
  // when the output is. "Any List In" is likewise refused from its own side but accepted from the
  // output's.
  const struct {
    const char* what;
    CPlug2* self;
    CPlug2* other;
    const char* refusal;  // null: a line is made
  } cases[] = {
      {"output to output", Plug(a, "Audio Out"), Plug(b, "Audio Out"), connect_message::kSameDirection},
      {"input to input", Plug(a, "Audio In"), Plug(b, "Text In"), connect_message::kSameDirection},
      {"double to text", Plug(three, "Out"), Plug(a, "Text In"), connect_message::kDifferentDataTypes},
      {"list output to a GUI link", Plug(source, "List Out"), Plug(spares, "Link"), connect_message::kFeatureLinkMismatch},
      {"a second line into a double input", Plug(three, "Out"), Plug(three, "Signal In"), connect_message::kOneInput},
      {"a GUI link to a plain list input", Plug(autoList, "Link"), Plug(b, "List In"), connect_message::kFeatureLinkMismatch},
      {"list input against a list output with other choices", Plug(b, "Other List In"), Plug(source, "List Out"),
       connect_message::kIncompatibleChoices},
      {"no exemption from the input side", Plug(b, "Any List In"), Plug(source, "List Out"),
       connect_message::kIncompatibleChoices},
      {"list output to an input with other choices", Plug(source, "List Out"), Plug(b, "Other List In"),
       connect_message::kWrongListbox},
      {"an input that accepts any list", Plug(source, "List Out"), Plug(b, "Any List In"), nullptr},
      {"a list input with the same choices", Plug(b, "List In"), Plug(source, "List Out"), nullptr},
      {"audio", Plug(a, "Audio Out"), Plug(b, "Audio In"), nullptr},
      {"a second line into an audio input", Plug(b, "Audio Out"), Plug(b, "Audio In"), nullptr},
      {"MIDI, from the input side", Plug(a, "MIDI In"), Plug(b, "MIDI Out"), nullptr},
      {"a second line into a MIDI input", Plug(a, "MIDI Out"), Plug(a, "MIDI In"), nullptr},
      {"already connected", Plug(a, "Audio Out"), Plug(b, "Audio In"), connect_message::kAlreadyConnected},
  };
  // The rows run in order on the same modules and their lines stay. The second lines into the
  // audio and MIDI inputs need the rows before them, and the last row repeats the "audio" row to
  // meet the line it made. Moving or removing a row can change what later ones get.
  for (const auto& c : cases) {
    const std::size_t before = parent.GetChildren().size();
    CLine2* const line = c.self->ConnectTo(c.other);
    // Taken at once, before the checks, so that a message is counted for the row that caused it.
    const std::vector<std::string> shown = Messages();
    if (c.refusal != nullptr) {
      EXPECT_EQ(line, nullptr) << c.what;
      EXPECT_EQ(shown, (std::vector<std::string>{c.refusal})) << c.what;
      // A refusal must not leave a half-made line among the parent's children.
      EXPECT_EQ(parent.GetChildren().size(), before) << c.what;
    } else {
      ASSERT_NE(line, nullptr) << c.what;
      EXPECT_TRUE(shown.empty()) << c.what;
      EXPECT_TRUE(c.self->IsConnectedTo(c.other)) << c.what;
      EXPECT_EQ(parent.GetChildren().back().get(), line) << "lines go to the end: " << c.what;
    }
  }
}

// The same full input gives two texts, as the message names the limit from the other end:
// kOneInput when the output is asked, kOneOutput when the input is.
TEST_F(PlugTest, OneLineIntoAPlainInput) {
  ASSERT_NE(three.GetPlug("Out")->ConnectTo(three.GetPlug("Signal In")), nullptr);
  CUG& other = parent.AddModule(kThreePlugType);
  EXPECT_EQ(other.GetPlug("Out")->ConnectTo(three.GetPlug("Signal In")), nullptr);
  EXPECT_EQ(Messages(), (std::vector<std::string>{connect_message::kOneInput})) << "asked from the output";
  EXPECT_EQ(three.GetPlug("Signal In")->ConnectTo(other.GetPlug("Out")), nullptr);
  EXPECT_EQ(Messages(), (std::vector<std::string>{connect_message::kOneOutput})) << "asked from the input";
  // A GUI-link input takes several lines, a GUI-link output only one.
  CUG& second = parent.AddModule(kAutoListType);
  ASSERT_NE(Plug(autoList, "Link")->ConnectTo(Plug(spares, "Link")), nullptr);
  ASSERT_NE(Plug(second, "Link")->ConnectTo(Plug(spares, "Link")), nullptr);
  CUG& otherSpares = parent.AddModule(kSparePlugType);
  // The "Link" of an auto-list module is the output end and already has its line, so the refusal
  // is kOneOutput although the output itself is asked. The target is a fresh module, which rules
  // out the input as the cause.
  EXPECT_EQ(Plug(autoList, "Link")->ConnectTo(Plug(otherSpares, "Link")), nullptr);
  EXPECT_EQ(Messages(), (std::vector<std::string>{connect_message::kOneOutput}));
  // Connecting a plug to itself is ignored without a message, unlike input to input between two
  // plugs, which is refused with kSameDirection.
  EXPECT_EQ(a.GetPlug("Audio In")->ConnectTo(a.GetPlug("Audio In")), nullptr) << "the same plug";
  EXPECT_TRUE(Messages().empty());
}

// The fake application counts calls. One line made while the engine runs costs one stop and one
// restart; the second, made after the flag is cleared, must leave the restart count at 1.
TEST_F(PlugTest, ConnectingMarksTheDocumentAndRestartsARunningEngine) {
  document.application.engineRunning = true;
  ASSERT_NE(Plug(a, "Audio Out")->ConnectTo(Plug(b, "Audio In")), nullptr);
  EXPECT_TRUE(document.modified);
  EXPECT_EQ(document.application.stops, 1);
  EXPECT_EQ(document.application.restarts, 1);
  document.application.engineRunning = false;
  ASSERT_NE(Plug(b, "Audio Out")->ConnectTo(Plug(a, "Audio In")), nullptr);
  EXPECT_EQ(document.application.restarts, 1) << "a stopped engine stays stopped";
}

TEST_F(PlugTest, LineEndsAreOrderedOutputFirst) {
  // Asked from the input on purpose: the ends must follow the plugs' directions, not the order of
  // the call.
  CLine2* const line = Plug(b, "Audio In")->ConnectTo(Plug(a, "Audio Out"));
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->GetFromPlug(), Plug(a, "Audio Out"));
  EXPECT_EQ(line->GetToPlug(), Plug(b, "Audio In"));
  CUG& program = parent.AddModule(kProgramType);
  // Built directly, without ConnectTo, because the order of the ends is settled by the line's
  // constructor. It lives on the stack, so it is gone before the fixture destroys the modules
  // whose plugs it joins.
  CLine2 fromParameter(Plug(a, "List In"), program.GetPlug("Program"));
  EXPECT_EQ(fromParameter.GetFromPlug(), program.GetPlug("Program")) << "a parameter leads into an input";
  EXPECT_EQ(line->GetName(), "Line");
  EXPECT_EQ(line->GetModuleType()->GetUniqueName(), "Line");
}

TEST_F(PlugTest, DeletingALineLeavesBothPlugsAndTheContainer) {
  CLine2* const line = Plug(a, "Audio Out")->ConnectTo(Plug(b, "Audio In"));
  ASSERT_NE(line, nullptr);
  line->Delete();
  // The checks go through the plugs and the parent's children, since the pointer to the line must
  // not be used after Delete.
  EXPECT_EQ(Plug(a, "Audio Out")->GetLineCount(), 0);
  EXPECT_EQ(Plug(b, "Audio In")->GetLineCount(), 0);
  EXPECT_EQ(std::count_if(parent.GetChildren().begin(), parent.GetChildren().end(),
                          [](const auto& child) { return dynamic_cast<CLine2*>(child.get()) != nullptr; }),
            0);
}

TEST_F(PlugTest, ALineIsSelectedWithBothItsModules) {
  CLine2* const line = Plug(a, "Audio Out")->ConnectTo(Plug(b, "Audio In"));
  a.SetSelected(true, false);
  // The line itself is not selected anywhere here. Its answer is worked out from the modules at
  // its two ends, and one of them is not enough.
  EXPECT_FALSE(line->IsInSelection());
  b.SetSelected(true, false);
  EXPECT_TRUE(line->IsInSelection());
}

TEST_F(PlugTest, AutoDuplicatingPlugsKeepOneSpare) {
  EXPECT_EQ(FreeSpares(spares), 1);
  CLine2* const first = Plug(source, "Text Out")->ConnectTo(Plug(spares, "Spare"));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(FreeSpares(spares), 1);
  // The type declares four plugs: "In", "Link", "Spare" and "Out". Using up the spare adds a fresh
  // copy, which makes five.
  EXPECT_EQ(spares.GetPlugCount(), 5);
  // Position 3 is the fresh copy, placed right after the "Spare" at position 2 and before "Out".
  // The lookup is by position because a name could also match the copy already in use.
  CLine2* const second = Plug(spares, "Out")->ConnectTo(spares.GetPlugAt(3));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(FreeSpares(spares), 1);
  first->Delete();
  second->Delete();
  EXPECT_EQ(FreeSpares(spares), 1);
  // Each deleted line frees a spare, and the surplus ones go again, so the module is back at its
  // four declared plugs.
  EXPECT_EQ(spares.GetPlugCount(), 4);
}

TEST_F(PlugTest, OwnValueOutputTakesTheValueOfItsFirstInput) {
  // The output starts the connection but the value flows back: "t" is the value of the text input
  // it is joined to.
  ASSERT_NE(Plug(a, "Own Out")->ConnectTo(Plug(b, "Text In")), nullptr);
  EXPECT_EQ(Plug(a, "Own Out")->GetValue(), "t");
  EXPECT_TRUE(Plug(a, "Own Out")->IsValueEditable());
  EXPECT_FALSE(Plug(a, "Audio Out")->IsValueEditable()) << "an output without flag 0x20";
}

TEST_F(PlugTest, FirstLineOnAContainersSpareMakesTheTwinInsideItsIOModule) {
  // Made straight from its type rather than by CreateByName, so no IO module exists yet and the
  // first connection has to make one.
  auto* container = new CContainer(ModuleRegistry::Instance().GetModuleInfo("Container"));
  parent.Adopt(container);
  ASSERT_TRUE(container->GetChildren().empty()) << "made without its IO module";
  CPlug2* const spare = container->GetPlug("Spare");
  ASSERT_NE(spare, nullptr);
  // The plug at the other end decides everything about the pair. It is an output of doubles named
  // "Out", so the outer plug becomes an input, its twin inside an output, and both take the name
  // and PT_DOUBLE.
  ASSERT_NE(spare->ConnectTo(three.GetPlug("Out")), nullptr);

  ASSERT_EQ(container->GetChildren().size(), 1u);
  auto* io = dynamic_cast<CUG*>(container->GetChildren().front().get());
  ASSERT_NE(io, nullptr);
  EXPECT_EQ(io->GetModuleType()->GetUniqueName(), "IO Mod");
  EXPECT_EQ(io->GetViewRect(view_kind::kStructure), (Rect{20, 20, 40, 40}));
  CPlug2* const twin = spare->GetTwin();
  ASSERT_NE(twin, nullptr);
  EXPECT_EQ(twin->GetOwner(), io);
  EXPECT_EQ(twin->GetTwin(), spare);
  EXPECT_EQ(spare->GetName(), "Out");
  EXPECT_EQ(twin->GetName(), "Out");
  EXPECT_EQ(spare->GetDirection(), DR_IN) << "the line brings a signal in";
  EXPECT_EQ(twin->GetDirection(), DR_OUT);
  EXPECT_EQ(spare->GetDataType(), PT_DOUBLE);
  EXPECT_EQ(twin->GetDataType(), PT_DOUBLE);
  // Using the pair consumes the free plug on both sides of the wall, so both get a new one.
  // Without it nothing more could be connected through the container.
  EXPECT_EQ(FreeSpares(*container), 1) << "a fresh spare outside";
  EXPECT_EQ(FreeSpares(*io), 1) << "and one inside";
  EXPECT_EQ(container->CountAudioPlugs(DR_IN), 0) << "a double is no audio pin";

  // Inside, the twin leads to the modules in the container.
  auto* inside = new CUG(&TestType(kThreePlugType));
  container->AddObject(std::unique_ptr<CDocOb>(inside));
  ASSERT_NE(twin->ConnectTo(inside->GetPlug("Signal In")), nullptr);
  EXPECT_EQ(twin->GetFlags(), document_plug_flags::kPassThrough);
  // An input of the container stands for the plug it feeds inside.
  EXPECT_EQ(spare->GetDeclaringPlug(), inside->GetPlug("Signal In"));
  EXPECT_EQ(twin->GetDeclaringPlug(), inside->GetPlug("Signal In"));

  // This is the fresh spare made by the first connection. Fed by an audio output, it becomes an
  // audio input of the container, so the count for DR_IN rises from 0 to 1 and DR_OUT stays at 0.
  CPlug2* const fresh = container->FindLastIoPlug();
  ASSERT_NE(fresh->ConnectTo(Plug(a, "Audio Out")), nullptr);
  EXPECT_EQ(container->CountAudioPlugs(DR_IN), 1);
  EXPECT_EQ(container->CountAudioPlugs(DR_OUT), 0);
  EXPECT_EQ(container->FindMidiInputPlug(), nullptr);
}

TEST_F(PlugTest, PassThroughPlugConnectsToAnyDataType) {
  auto* container = dynamic_cast<CContainer*>(&parent.Adopt(CDocOb::CreateByName("Container").release()));
  ASSERT_NE(container, nullptr);
  // An unused spare has no type to defend, so a text input is accepted without a message and the
  // pair takes its form from it.
  EXPECT_NE(container->GetPlug("Spare")->ConnectTo(Plug(a, "Text In")), nullptr);
  EXPECT_TRUE(Messages().empty());
  // The plug is found under its new name, since "Spare" now means the fresh copy.
  EXPECT_EQ(container->GetPlug("Text In")->GetDirection(), DR_OUT) << "it feeds an input";
  EXPECT_EQ(container->GetPlug("Text In")->GetTwin()->GetValue(), "t") << "the twin takes the input's value";
}

TEST(PlugWalkTest, DeclaringPlugWalkEndsOnItsBudget) {
  // A circle of twins that the start leads into: the walk never meets the start again.
  CPlugIO2 y;
  CPlugIO2 x;
  CPlugIO2 start;
  // The order of the three bindings builds the circle. The second makes the start lead to x, and
  // the third turns x back to y while the start still leads to x. The walk then goes from start to
  // x, y, x, y and so on, which a check for meeting the start alone would not end.
  CPlugIO2::BindTwins(x, y);
  CPlugIO2::BindTwins(start, x);
  CPlugIO2::BindTwins(x, y);
  EXPECT_EQ(start.FindDeclaringPlug(), &start) << "both passes end on a pass-through plug";
  // With no declaring plug found, the flags are those of a bare pass-through plug.
  EXPECT_EQ(start.GetFlags(), document_plug_flags::kPassThrough);
}

TEST(PlugWalkTest, DeclaringPlugWalkSwingingBetweenTwoPlugsStopsWhereItsBudgetRunsOut) {
  // The start's outside line leads to a pass-through plug; its twin leads inside to a parameter,
  // whose only line leads straight back, so the second pass swings between the two until the
  // budget ends. Where it stops depends on the steps the first pass took: one, or a swing too.
  const struct {
    const char* what;
    bool outsideHasTwin;
    bool endsOnParameter;
  } cases[] = {
      {"the first pass takes one step", false, true},
      {"the first pass swings as well", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The plugs are made anew for each row, so no twin or line is left over from the row before.
    // They are declared ahead of the lines, which are therefore destroyed first.
    CUG program(&TestType(kProgramType));
    CPlug2& parameter = *program.GetPlug("Program");
    CPlugIO2 start;
    CPlugIO2 outside;
    CPlugIO2 outsideTwin;
    CPlugIO2 inside;
    const CLine2 toOutside(&outside, &start);
    const CLine2 toParameter(&inside, &parameter);
    // The lines gave the unconnected pass-through plugs their directions. These checks make sure
    // the walk starts on the side that the test describes.
    ASSERT_EQ(start.GetDirection(), DR_OUT);
    ASSERT_EQ(outside.GetDirection(), DR_IN);
    ASSERT_EQ(inside.GetDirection(), DR_IN);
    CPlugIO2::BindTwins(start, inside);
    // With a twin, the outside plug and its twin lead to each other, so the first pass swings too
    // and uses up more steps. That shifts where the second pass stops.
    if (c.outsideHasTwin) CPlugIO2::BindTwins(outside, outsideTwin);
    // If the budget ends on the parameter, that plug is the answer. If it ends on the pass-through
    // plug inside, nothing declares the start and the walk returns the start itself.
    const CPlug2* const expected = c.endsOnParameter ? &parameter : static_cast<CPlug2*>(&start);
    EXPECT_EQ(start.FindDeclaringPlug(), expected);
  }
}

TEST(PlugColourTest, ColoursByDataType) {
  // The flag selects a second colour for the same data type, as the two audio values show.
  // PT_FLOAT with the flag and type 4 without it both give 0.
  EXPECT_EQ(CPlug2::GetDataTypeColour(PT_AUDIO, false), 0x960000u);
  EXPECT_EQ(CPlug2::GetDataTypeColour(PT_AUDIO, true), 0xFF3200u);
  EXPECT_EQ(CPlug2::GetDataTypeColour(PT_FLOAT, true), 0u);
  EXPECT_EQ(CPlug2::GetDataTypeColour(8, false), 0x0A6464u);
  EXPECT_EQ(CPlug2::GetDataTypeColour(4, false), 0u);
}

}  // namespace
}  // namespace document_test
