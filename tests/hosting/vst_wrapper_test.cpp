/*
 * Runs a VST_Wrapper against a scripted fake plug-in and checks both of its sides: what it asks of
 * the plug-in and what it passes on to its owner. A test writes to the fake's script before the
 * call that depends on it, makes the call, then compares the logged opcodes, the recording owner's
 * counters or the captured messages. Opcode lists are compared whole, so an extra or reordered
 * dispatch fails too. ClearLog just before a step confines the comparison to that step. Plug-in
 * requests are simulated by calling the static host callback with the wrapper's effect, on the
 * test's thread or on another one.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "hosting/vst_fake/fake_plugin.h"
#include "hosting/vst_test_owner.h"
#include "hosting/vst_wrapper.h"
#include "platform/os/messages.h"
#include "platform/os/temp_folder.h"
#include "support/captured_texts.h"

namespace {

using vst_test::FakePath;
using vst_test::FakePlugin;

// The members' order matters: the wrapper is declared last, so it is destroyed first, while the
// owner it points to and the fake plug-in still exist.
class VstWrapperTest : public ::testing::Test {
 protected:
  // Captured messages are not held by the fixture, so those of an earlier test would otherwise
  // show up in the checks for an empty list.
  void SetUp() override { platform::os::ClearCapturedMessages(); }

  FakePlugin fake;
  vst_test::RecordingOwner owner;
  VST_Wrapper wrapper{&owner};
};

// The rows fail at successive stages: the loader rejects the file, a dependency is absent, the
// entry point is absent, and the entry point gives no usable effect. Parts of the first two texts
// are the dynamic loader's own wording. With RTLD_NOLOAD, dlopen returns a handle only for a
// library that is already mapped, so the null at the end shows that the refused one is gone.
TEST(VstWrapperLoadTest, EachRefusedLibraryGivesOneMessageAndLeavesNothingLoaded) {
  const TempFolder folder;
  // 202 bytes are more than an ELF header takes, so the loader complains about the header and not
  // about a file that is too short.
  const std::string pe_file = folder.Write("Windows.dll", "MZ" + std::string(200, '\0'));
  const std::string missing = FakePath("needs_missing");
  const std::string no_entry = OV_FIXTURE_NO_ENTRY;
  struct Case {
    std::string path;
    int entry_mode;
    std::string message;
  } cases[] = {
      {pe_file, 0, "Can't load VST Plugin(" + pe_file + ": invalid ELF header). (" + pe_file + ")."},
      {missing, 0,
       "Can't load VST Plugin(libovmissing.so: cannot open shared object file: No such file or "
       "directory). (" + missing + ")."},
      {no_entry, 0, "Can't open VST Plugin. (Plugin Entrypoint call failed). (" + no_entry + ")."},
      {FakePath(), ovfake::kNullEffect, "Can't open VST Plugin. (not a vst plugin). (" + FakePath() + ")."},
      {FakePath(), ovfake::kThrow, "Can't open VST Plugin. (not a vst plugin). (" + FakePath() + ")."},
      {FakePath(), ovfake::kBadMagic, "Can't open VST Plugin. (not a vst plugin). (" + FakePath() + ")."},
  };
  FakePlugin fake;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    platform::os::ClearCapturedMessages();
    // Set before Load, because the entry point runs inside it. The mode matters only to the rows
    // that load the fake; the others keep 0.
    fake.Script().entryMode = c.entry_mode;
    vst_test::RecordingOwner owner;
    VST_Wrapper wrapper(&owner);
    EXPECT_EQ(wrapper.Load(c.path), 1);
    EXPECT_EQ(os_test::CapturedTexts(), std::vector<std::string>{c.message});
    EXPECT_FALSE(wrapper.IsLoaded());
    EXPECT_EQ(wrapper.GetPath(), "");
    EXPECT_EQ(VST_Wrapper_List::instance().find(nullptr).get(), nullptr);  // no entry left behind
  }
  // The refused library is unmapped again.
  EXPECT_EQ(dlopen(no_entry.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
}

// The current program is read before the names and selected again after them, so loading leaves
// the plug-in on the program it had. The fake has two programs, hence two name requests; index 2
// is one past the end and reads as empty.
TEST_F(VstWrapperTest, LoadOpensAndReadsTheProgramNamesThenRestoresTheProgram) {
  fake.Script().nullVendorRequest = true;  // answered without writing
  ASSERT_EQ(wrapper.Load(fake.Path()), 0);
  EXPECT_TRUE(os_test::CapturedTexts().empty());
  EXPECT_EQ(fake.Log().hostVersion, 2200);
  EXPECT_EQ(std::string(fake.Log().vendor), "Vardeno");
  EXPECT_EQ(fake.Opcodes(), (std::vector<int>{effOpen, effGetProgram, effGetVstVersion,
                                              effGetProgramNameIndexed, effGetProgramNameIndexed, effSetProgram}));
  EXPECT_EQ(wrapper.GetStoredProgramName(0), "Init");
  EXPECT_EQ(wrapper.GetStoredProgramName(1), "Lead");
  EXPECT_EQ(wrapper.GetStoredProgramName(2), "");
  EXPECT_EQ(wrapper.GetPath(), fake.Path());
  // The list finds a wrapper by its effect pointer, which is all that a callback brings along.
  EXPECT_EQ(VST_Wrapper_List::instance().find(wrapper.effect()).get(), &wrapper);
}

// Without a request for a name by index, the wrapper has to select a program before asking its
// name. Three programs therefore cost four selections: 0, 1 and 2 for the names, then 0 again to
// restore the program read at the start.
TEST_F(VstWrapperTest, VersionOneSelectsEachProgramToAskItsName) {
  fake.Script().vstVersion = 1;
  fake.Script().numPrograms = 3;
  ASSERT_EQ(wrapper.Load(fake.Path()), 0);
  EXPECT_EQ(fake.Opcodes(), (std::vector<int>{effOpen, effGetProgram, effGetVstVersion, effSetProgram,
                                              effGetProgramName, effSetProgram, effGetProgramName,
                                              effSetProgram, effGetProgramName, effSetProgram}));
  std::vector<std::intptr_t> selected;
  for (const ovfake::Call& call : fake.CallsOf(effSetProgram)) selected.push_back(call.value);
  EXPECT_EQ(selected, (std::vector<std::intptr_t>{0, 1, 2, 0}));
  EXPECT_EQ(wrapper.GetEffectName(), "fake");  // version 1: the file's name
}

// The name of 21 letters loses its last one, and a byte above 0x7F ends the name where it stands,
// so a leading one leaves nothing. Names are changed after Load and still read back changed: they
// are asked for on each call. The literals are split after the hex escapes because an escape takes
// in every hex digit that follows, as the b and c would be.
TEST_F(VstWrapperTest, ParameterNamesAreCutAtTwentyAndAtTheFirstHighByte) {
  struct Case {
    const char* stored;
    const char* read;
  } cases[] = {
      {"abcdefghijklmnopqrstu", "abcdefghijklmnopqrst"},
      {"\xC3" "bc", ""},
      {"gain\xE9" "xyz", "gain"},
      {"0123456789012345678901234567890123456789", "01234567890123456789"},  // unterminated
  };
  ASSERT_EQ(wrapper.Load(fake.Path()), 0);
  for (const Case& c : cases) {
    std::strcpy(fake.Script().parameterNames[0], c.stored);
    EXPECT_EQ(wrapper.GetParameterName(0), c.read) << c.stored;
  }
  EXPECT_EQ(wrapper.GetParameterName(1), "Param 1");
  EXPECT_EQ(wrapper.GetParameterLabel(1), "units");
}

// The script's own count stays 3 throughout; two of the names override it, with 1000 and with 0.
// The count follows a name changed after Load, so it must not be cached there.
TEST_F(VstWrapperTest, EffectNamesDecideTheParameterCount) {
  struct Case {
    const char* name;
    int count;
  } cases[] = {{"Fake Effect", 3}, {"GakStoar Delta", 1000}, {"SampleTank", 0}};
  ASSERT_EQ(wrapper.Load(fake.Path()), 0);
  for (const Case& c : cases) {
    std::strcpy(fake.Script().effectName, c.name);
    EXPECT_EQ(wrapper.GetParameterCount(), c.count) << c.name;
  }
  // An empty name falls back to the file's name, as for a version 1 plug-in.
  fake.Script().effectName[0] = '\0';
  EXPECT_EQ(wrapper.GetEffectName(), "fake");
}

TEST_F(VstWrapperTest, CanDoAsksUnlessTheIdIsRnbw) {
  ASSERT_EQ(wrapper.Load(fake.Path()), 0);
  EXPECT_TRUE(wrapper.CanDo("sendVstMidiEvent"));
  EXPECT_FALSE(wrapper.CanDo("receiveVstMidiEvent"));
  // The four letters are packed with the first in the highest byte, giving 0x524E4257.
  wrapper.effect()->uniqueID = 'R' << 24 | 'N' << 16 | 'B' << 8 | 'W';
  fake.ClearLog();
  // The fake answers yes to this question anyway, so it is the empty log that proves the wrapper
  // replied without asking.
  EXPECT_TRUE(wrapper.CanDo("sendVstMidiEvent"));
  EXPECT_TRUE(fake.Opcodes().empty());
}

TEST_F(VstWrapperTest, HostCallbackAnswersByTheTable) {
  ASSERT_EQ(wrapper.Load(fake.Path()), 0);
  AEffect* effect = wrapper.effect();
  auto call = [&](std::int32_t opcode, void* ptr = nullptr) {
    return ov::vst::HostedEffect::hostCallback(effect, opcode, 0, 0, ptr, 0.0f);
  };
  EXPECT_EQ(call(audioMasterVersion), 2200);
  EXPECT_EQ(call(audioMasterCurrentId), 0);
  EXPECT_EQ(call(audioMasterWantMidi), 1);
  EXPECT_EQ(call(audioMasterGetParameterQuantization), 1);
  EXPECT_EQ(call(audioMasterGetSampleRate), 48000);
  EXPECT_EQ(call(audioMasterGetBlockSize), 96) << "the owner's, before a size is sent";
  // Any size other than the owner's 96 would do; it shows which of the two is answered.
  wrapper.SetBlockSize(191);
  EXPECT_EQ(call(audioMasterGetBlockSize), 191) << "the size last sent";
  EXPECT_EQ(call(audioMasterGetVendorVersion), 1);
  EXPECT_EQ(call(audioMasterGetLanguage), 1);
  EXPECT_EQ(call(audioMasterSetTime), 1);
  // The filler exposes a missing terminator: "Orvanta" covers seven of the eight marks, and
  // without its zero the text would read back as "Orvanta#".
  char product[64] = "########";
  EXPECT_EQ(call(audioMasterGetProductString, product), 0);
  EXPECT_EQ(std::string(product), "Orvanta");
  EXPECT_EQ(call(audioMasterGetVendorString, nullptr), 0);  // writes nothing
  // Outside the owner's processing call the plug-in gets neither time nor a hearing for MIDI.
  EXPECT_EQ(call(audioMasterGetTime), 0);
  EXPECT_EQ(call(audioMasterProcessEvents), 0);
  EXPECT_EQ(owner.eventLists, 0);
  {
    // The scope marks the owner's processing call for as long as it lives. Inside it the same two
    // requests that were turned down above reach the owner, and the time answer is the address of
    // the owner's record.
    VST_Wrapper::AudioCall scope(wrapper, owner);
    EXPECT_EQ(call(audioMasterGetTime), reinterpret_cast<std::intptr_t>(&owner.time));
    call(audioMasterProcessEvents);
    EXPECT_EQ(owner.eventLists, 1);
  }
  // An effect no wrapper holds, while none is loading, gets nothing.
  AEffect stranger{};
  EXPECT_EQ(ov::vst::HostedEffect::hostCallback(&stranger, audioMasterVersion, 0, 0, nullptr, 0.0f), 0);
}

// The same kind of request takes two paths. On the window thread it reaches the owner at once and
// leaves no mark; from another thread the owner is not called, and a bit is kept until TakeMarks
// collects it. Taking the marks also clears them, so the second call returns 0.
TEST_F(VstWrapperTest, WindowRequestsFromOtherThreadsOnlySetMarks) {
  fake.Script().automateAtOpen = 1000000;  // from inside effOpen: the window thread
  ASSERT_EQ(wrapper.Load(fake.Path()), 0);
  EXPECT_EQ(owner.automated.size(), 1000000u);
  EXPECT_EQ(wrapper.TakeMarks(), 0u);
  AEffect* effect = wrapper.effect();
  // Joined before the checks, so all three requests are finished when the owner's plain counters
  // and the marks are read.
  std::thread([effect] {
    ov::vst::HostedEffect::hostCallback(effect, audioMasterAutomate, 1, 0, nullptr, 0.5f);
    ov::vst::HostedEffect::hostCallback(effect, audioMasterUpdateDisplay, 0, 0, nullptr, 0.0f);
    ov::vst::HostedEffect::hostCallback(effect, audioMasterNeedIdle, 0, 0, nullptr, 0.0f);
  }).join();
  EXPECT_EQ(owner.automated.size(), 1000000u);
  EXPECT_EQ(owner.displayUpdates, 0);
  EXPECT_EQ(owner.idleRequests, 0);
  EXPECT_EQ(wrapper.TakeMarks(), VST_Wrapper::kAutomated | VST_Wrapper::kDisplayChanged | VST_Wrapper::kIdleRequested);
  EXPECT_EQ(wrapper.TakeMarks(), 0u);
}

TEST_F(VstWrapperTest, IdleStopsOnceThePluginNoLongerAsks) {
  ASSERT_EQ(wrapper.Load(fake.Path()), 0);
  std::thread([&] { ov::vst::HostedEffect::hostCallback(wrapper.effect(), audioMasterNeedIdle, 0, 0, nullptr, 0.0f); }).join();
  // Closing the editor of a plug-in that asked for idle keeps the owner idling.
  wrapper.CloseEditor(wrapper.OpenEditor(nullptr));
  EXPECT_EQ(owner.idleCancels, 0);
  fake.ClearLog();
  // Both calls return true, so the result does not tell whether the plug-in was idled. The log
  // does: one effIdle for two calls, since the answer 0 ended the request. Only after that does
  // closing the editor cancel the owner's idling.
  EXPECT_TRUE(wrapper.Idle());
  EXPECT_TRUE(wrapper.Idle());
  EXPECT_EQ(fake.Opcodes(), std::vector<int>{effIdle});  // answered 0: not idled again
  wrapper.CloseEditor(wrapper.OpenEditor(nullptr));
  EXPECT_EQ(owner.idleCancels, 1);
}

TEST_F(VstWrapperTest, EditorCallsAndUnloadClosesAnOpenEditorFirst) {
  fake.Script().noEditorRect = true;
  ASSERT_EQ(wrapper.Load(fake.Path()), 0);
  EXPECT_EQ(wrapper.GetEditorRect(), (Rect{0, 0, 20, 20}));
  fake.Script().noEditorRect = false;
  EXPECT_EQ(wrapper.GetEditorRect(), (Rect{0, 0, 400, 300}));
  wrapper.OpenEditor(nullptr);
  EXPECT_TRUE(wrapper.IsEditorOpen());
  EXPECT_EQ(owner.idleRequests, 1);
  fake.ClearLog();
  // The plug-in did not ask for idle itself, so only its open editor is idled.
  wrapper.Idle();
  EXPECT_EQ(fake.Opcodes(), std::vector<int>{effEditIdle});
  fake.ClearLog();
  // The editor has to close while the effect still exists, hence effEditClose before effClose. The
  // path and the stored program names outlive the unload, unlike the path after a refused load,
  // which is empty.
  wrapper.Unload();
  EXPECT_EQ(fake.Opcodes(), (std::vector<int>{effEditClose, effClose}));
  EXPECT_FALSE(wrapper.IsLoaded());
  EXPECT_EQ(wrapper.GetPath(), fake.Path());
  EXPECT_EQ(wrapper.GetStoredProgramName(1), "Lead");
}

// The script lists top, left, bottom, right, while Rect holds left, top, right, bottom. The
// position is kept, even when negative, and only the size is corrected. For {10, 30, 10, 20} the
// width is -10 and the height 0, so 20 by 20 is used from left 30, top 10, which ends at 50 and
// 30. Sides of 10000 and 9000 are both held at 8192, and a side of exactly 8192 passes unchanged.
TEST_F(VstWrapperTest, TheEditorRectsSizeIsHeld) {
  ASSERT_EQ(wrapper.Load(fake.Path()), 0);
  fake.Script().scriptedRect = true;
  const struct {
    std::int16_t top, left, bottom, right;
    Rect held;
  } cases[] = {
      {0, 0, 107, 800, {0, 0, 800, 107}},
      {0, 0, -5, 0, {0, 0, 20, 20}},             // no size: as no rect
      {10, 30, 10, 20, {30, 10, 50, 30}},        // right before left
      {0, 0, 9000, 10000, {0, 0, 8192, 8192}},
      {-50, -100, 50, 100, {-100, -50, 100, 50}},
      {0, 0, 8192, 1, {0, 0, 1, 8192}},
  };
  for (const auto& c : cases) {
    fake.Script().editorRect[0] = c.top;
    fake.Script().editorRect[1] = c.left;
    fake.Script().editorRect[2] = c.bottom;
    fake.Script().editorRect[3] = c.right;
    EXPECT_EQ(wrapper.GetEditorRect(), c.held) << c.top << " " << c.left << " " << c.bottom << " " << c.right;
  }
}

// Whether an editor is open is tracked by the wrapper's own id, not by the plug-in's answer. An id
// of 0 means that nothing was opened, and closing it does nothing.
TEST_F(VstWrapperTest, AnEditorIsOpenWhateverEffEditOpenAnswersAndEachOpeningClosesOnlyItself) {
  EXPECT_EQ(wrapper.OpenEditor(nullptr), 0u) << "no plug-in";
  EXPECT_EQ(owner.idleRequests, 0);
  ASSERT_EQ(wrapper.Load(fake.Path()), 0);
  fake.Script().editOpenAnswersZero = true;
  const VST_Wrapper::EditorId answeredZero = wrapper.OpenEditor(nullptr);
  EXPECT_TRUE(wrapper.IsEditorOpen(answeredZero));
  EXPECT_EQ(owner.idleRequests, 1);
  wrapper.CloseEditor(answeredZero);
  EXPECT_FALSE(wrapper.IsEditorOpen());
  fake.Script().editOpenAnswersZero = false;

  // Closed by an unload, then opened again on the reloaded plug-in: the first opening's close
  // leaves the second open.
  const VST_Wrapper::EditorId first = wrapper.OpenEditor(nullptr);
  ASSERT_NE(first, 0u);
  // Unloading already closes the first editor, which leaves its id stale. Ids must not be reused
  // after a reload, or the late close of the first opening would shut the second.
  wrapper.Unload();
  ASSERT_EQ(wrapper.Load(fake.Path()), 0);
  const VST_Wrapper::EditorId second = wrapper.OpenEditor(nullptr);
  fake.ClearLog();
  wrapper.CloseEditor(first);
  wrapper.CloseEditor(0);
  EXPECT_TRUE(fake.Opcodes().empty());
  EXPECT_TRUE(wrapper.IsEditorOpen());
  wrapper.CloseEditor(second);
  wrapper.CloseEditor(second);
  EXPECT_EQ(fake.Opcodes(), std::vector<int>{effEditClose}) << "once";
  EXPECT_FALSE(wrapper.IsEditorOpen());
}

// The stored copy keeps all 60 letters while the plug-in is sent 49. Program 5 lies past the two
// names stored at load: naming it does not grow the store, yet GetProgramName still answers the
// new name.
TEST_F(VstWrapperTest, ProgramNamesAreStoredForTheCurrentProgramAndCut) {
  ASSERT_EQ(wrapper.Load(fake.Path()), 0);
  wrapper.SetProgram(1);
  wrapper.SetProgramName(std::string(60, 'n'));
  EXPECT_EQ(wrapper.GetStoredProgramName(1), std::string(60, 'n'));
  EXPECT_EQ(std::string(fake.Log().programNameSet), std::string(49, 'n'));
  wrapper.SetProgram(5);  // beyond the names counted at load
  wrapper.SetProgramName("x");
  EXPECT_EQ(wrapper.GetStoredProgramCount(), 2);
  EXPECT_EQ(wrapper.GetProgramName(), "x");
  fake.Script().throwOnSetProgram = true;
  EXPECT_EQ(wrapper.SetProgram(0), 0);  // the exception stops here
}

// The counts are set before Load, which itself goes by the program count to read names, so -2 must
// already count as none there.
TEST_F(VstWrapperTest, NegativeCountsAreZero) {
  fake.Script().numInputs = -1;
  fake.Script().numOutputs = -7;
  fake.Script().numPrograms = -2;
  fake.Script().numParams = -5;
  ASSERT_EQ(wrapper.Load(fake.Path()), 0);
  EXPECT_EQ(wrapper.GetNumInputs(), 0);
  EXPECT_EQ(wrapper.GetNumOutputs(), 0);
  EXPECT_EQ(wrapper.GetNumPrograms(), 0);
  EXPECT_EQ(wrapper.GetParameterCount(), 0);
  EXPECT_EQ(wrapper.GetStoredProgramCount(), 0);
}

// Each getter has a neutral answer when no effect is held, and the editor rect is the same 20 by
// 20 as for a plug-in that gives none. Unloading nothing must not cancel idling that was never
// requested.
TEST(VstWrapperUnloadedTest, AnswersNothingWithoutAPlugin) {
  vst_test::RecordingOwner owner;
  VST_Wrapper wrapper(&owner);
  EXPECT_EQ(wrapper.GetNumInputs(), 0);
  EXPECT_EQ(wrapper.GetFlags(), 0);
  EXPECT_EQ(wrapper.GetParameterCount(), 0);
  EXPECT_EQ(wrapper.GetEffectName(), "");
  EXPECT_FALSE(wrapper.CanDo("sendVstMidiEvent"));
  EXPECT_EQ(wrapper.GetEditorRect(), (Rect{0, 0, 20, 20}));
  EXPECT_TRUE(wrapper.Idle());
  wrapper.Unload();
  EXPECT_EQ(owner.idleCancels, 0);
}

}  // namespace
