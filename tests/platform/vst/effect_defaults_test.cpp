// The effect base as a host sees it through the record, without loading a library.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include "platform/vst/audio_effect_x.h"
#include "platform/vst/plugin_entry.h"

namespace {

// Acts as a host against the effect base: tests send opcodes through the record's dispatcher and
// check the answers, and they check the requests that travel the other way. FakeHost::callback
// receives those requests, appends a HostCall for each to a static list, and answers with a fixed
// value or through the reentry hook. As that state is static, the fixture clears it in SetUp. The
// fixture also owns an effect handed to make() and deletes it in TearDown.
struct HostCall {
  AEffect* effect;
  VstInt32 opcode;
  VstInt32 index;
  VstIntPtr value;
  void* ptr;
  float opt;
};

// The callback is a plain function, so what it records and answers lives here.
struct FakeHost {
  static inline std::vector<HostCall> calls;
  static inline VstIntPtr answer = 0;
  // When set, this hook decides the result and answer is ignored, so a test can run its own code
  // inside the host callback.
  static inline VstIntPtr (*reentry)(AEffect*, VstInt32) = nullptr;

  static VstIntPtr callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                            void* ptr, float opt) {
    // Recorded before the hook runs, so a request made from inside the hook would stand after the
    // one that caused it.
    calls.push_back({effect, opcode, index, value, ptr, opt});
    if (reentry != nullptr) {
      return reentry(effect, opcode);
    }
    return answer;
  }
  static void reset() {
    calls.clear();
    answer = 0;
    reentry = nullptr;
  }
};

// Overrides only the two process functions, with empty bodies, so the other answers seen through
// the record come from the base classes. The using declarations make setNumPrograms and isSynth
// callable from the tests.
class PlainEffect : public AudioEffectX {
 public:
  explicit PlainEffect(VstInt32 programs = 3, VstInt32 params = 2)
      : AudioEffectX(&FakeHost::callback, programs, params) {}
  ~PlainEffect() override { ++destroyed; }
  void process(float**, float**, VstInt32) override {}
  void processReplacing(float**, float**, VstInt32) override {}

  using AudioEffect::setNumPrograms;
  using AudioEffectX::isSynth;
  VstInt32 programs() const { return numPrograms; }

  // Counts over the whole run and is not reset between tests, so compare it with a value read
  // beforehand.
  static inline int destroyed = 0;
};

// Asks the host to redraw from inside a host call, as an effect does after a program change.
class RedrawingEffect : public PlainEffect {
 public:
  // The base stores the program first, so a host that asks for the current program from inside
  // updateDisplay already gets the new one.
  void setProgram(VstInt32 program) override {
    PlainEffect::setProgram(program);
    updateDisplay();
  }
};

class RecordingEditor : public AEffEditor {
 public:
  using AEffEditor::AEffEditor;
  // Hands out the address of a member, so the rectangle is valid only as long as the editor lives.
  bool getRect(ERect** rect) override {
    *rect = &rect_;
    return true;
  }
  bool open(void* parent) override {
    opened = parent;
    return true;
  }
  void idle() override { ++idles; }
  void* opened = nullptr;
  int idles = 0;

 private:
  ERect rect_{0, 0, 300, 400};
};

class EffectBaseTest : public ::testing::Test {
 protected:
  void SetUp() override { FakeHost::reset(); }
  // A test that never calls make() leaves the pointer null, and deleting null does nothing.
  void TearDown() override { delete owned_; }

  // Takes ownership. Call it at most once in a test, because a second call would overwrite the
  // pointer and leak the first effect.
  AEffect* make(PlainEffect* effect) {
    owned_ = effect;
    return effect->getAeffect();
  }
  static VstIntPtr call(AEffect* e, VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0,
                        void* ptr = nullptr, float opt = 0.0f) {
    return e->dispatcher(e, opcode, index, value, ptr, opt);
  }

  PlainEffect* owned_ = nullptr;
};

TEST_F(EffectBaseTest, RecordStartsWithMagicEntriesAndCounts) {
  auto* effect = new PlainEffect(5, 7);
  AEffect* e = make(effect);
  EXPECT_EQ(e->magic, kEffectMagic);
  EXPECT_EQ(e->object, effect);
  EXPECT_EQ(AudioEffect::fromAeffect(e), effect);
  EXPECT_NE(e->dispatcher, nullptr);
  EXPECT_NE(e->process, nullptr);
  EXPECT_NE(e->processReplacing, nullptr);
  EXPECT_EQ(e->processDoubleReplacing, nullptr);
  EXPECT_EQ(e->numPrograms, 5);
  EXPECT_EQ(e->numParams, 7);
  EXPECT_EQ(e->numInputs, 1);
  EXPECT_EQ(e->numOutputs, 2);
  EXPECT_EQ(e->flags, 0);
}

TEST_F(EffectBaseTest, AnswersDefaultsForEveryOpcodeNotOverridden) {
  AEffect* e = make(new PlainEffect);
  // The bare numbers, with a negative one and the largest VstInt32 among them, must get 0 just as
  // the named opcodes that do nothing by default.
  const struct {
    VstInt32 opcode;
    VstIntPtr expected;
  } cases[] = {
      {effGetVstVersion, 2300},
      {effIdentify, kEffectIdentify},
      {effGetPlugCategory, kPlugCategUnknown},
      {effGetNumProgramCategories, 1},
      {effCanBeAutomated, 1},
      {effGetVendorVersion, 0},
      {effGetProgram, 0},
      {effIdle, 0},
      {effCopyProgram, 0},
      {effGetParameterProperties, 0},
      {9, 0},
      {31, 0},
      {57, 0},
      {59, 0},
      {200, 0},
      {-1, 0},
      {std::numeric_limits<VstInt32>::max(), 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(call(e, c.opcode), c.expected) << "opcode " << c.opcode;
  }
}

TEST_F(EffectBaseTest, SynthReportsSynthCategory) {
  auto* effect = new PlainEffect;
  AEffect* e = make(effect);
  // Nothing sets the category itself: marking the effect as a synth is enough to turn the answer
  // from unknown to synth.
  effect->isSynth();
  EXPECT_EQ(e->flags & effFlagsIsSynth, effFlagsIsSynth);
  EXPECT_EQ(call(e, effGetPlugCategory), kPlugCategSynth);
}

TEST_F(EffectBaseTest, KeepsRateAndBlockSizeUntilTheHostSendsValidOnes) {
  auto* effect = new PlainEffect;
  AEffect* e = make(effect);
  EXPECT_EQ(effect->getSampleRate(), 44100.0f);
  EXPECT_EQ(effect->getBlockSize(), 1024);

  // Below 1 Hz a second is no sample.
  for (float bad : {0.0f, 1e-30f, 0.5f, 0.999f, -48000.0f, std::nanf(""), std::numeric_limits<float>::infinity()}) {
    call(e, effSetSampleRate, 0, 0, nullptr, bad);
    // The pair is refused as a whole. The 512 is a valid size, yet beside a bad rate it must not
    // be stored, which the check for 1024 below would reveal.
    EXPECT_EQ(call(e, effSetBlockSizeAndSampleRate, 0, 512, nullptr, bad), 0) << bad;
  }
  // The last value needs more than 32 bits and its low 32 bits are zero, so it tests a size that
  // does not fit a VstInt32.
  for (VstIntPtr bad : {VstIntPtr{0}, VstIntPtr{-64}, VstIntPtr{1} << 40}) {
    call(e, effSetBlockSize, 0, bad);
  }
  EXPECT_EQ(effect->getSampleRate(), 44100.0f);
  EXPECT_EQ(effect->getBlockSize(), 1024);

  call(e, effSetSampleRate, 0, 0, nullptr, 96000.0f);
  call(e, effSetBlockSize, 0, 64);
  EXPECT_EQ(effect->getSampleRate(), 96000.0f);
  EXPECT_EQ(effect->getBlockSize(), 64);

  EXPECT_EQ(call(e, effSetBlockSizeAndSampleRate, 0, 512, nullptr, 48000.0f), 1);
  EXPECT_EQ(effect->getSampleRate(), 48000.0f);
  EXPECT_EQ(effect->getBlockSize(), 512);
  // The lower bound itself is accepted: 0.999 was refused above, 1.0 is taken.
  call(e, effSetSampleRate, 0, 0, nullptr, 1.0f);
  EXPECT_EQ(effect->getSampleRate(), 1.0f);
}

TEST_F(EffectBaseTest, ProgramCountIsKeptInObjectAndRecord) {
  auto* effect = new PlainEffect(3);
  AEffect* e = make(effect);
  // The count lives both in the object and in the record that the host reads, so a change has to
  // reach both.
  effect->setNumPrograms(16);
  EXPECT_EQ(effect->programs(), 16);
  EXPECT_EQ(e->numPrograms, 16);
}

TEST_F(EffectBaseTest, SetProgramTakesOnlyProgramsInRange) {
  AEffect* e = make(new PlainEffect(3));
  call(e, effSetProgram, 0, 2);
  EXPECT_EQ(call(e, effGetProgram), 2);
  // The last value is 2^33 + 1. Cut to 32 bits it would become 1, a valid program, so the range
  // must be checked on the wide value before it is narrowed.
  for (VstIntPtr bad : {VstIntPtr{-1}, VstIntPtr{3}, VstIntPtr{1} << 33 | 1}) {
    call(e, effSetProgram, 0, bad);
    EXPECT_EQ(call(e, effGetProgram), 2) << "value " << bad;
  }
}

TEST_F(EffectBaseTest, OpcodesThatWriteThroughPtrAnswerZeroForNullPtr) {
  AEffect* e = make(new PlainEffect);
  for (VstInt32 opcode :
       {effSetProgramName, effGetProgramName, effGetParamLabel, effGetParamDisplay, effGetParamName,
        effEditGetRect, effGetChunk, effProcessEvents, effString2Parameter,
        effGetProgramNameIndexed, effGetInputProperties, effGetOutputProperties, effGetEffectName,
        effGetVendorString, effGetProductString, effCanDo}) {
    EXPECT_EQ(call(e, opcode), 0) << "opcode " << opcode;
  }
  // Here the size promises 16 bytes while the pointer is null, so a check of the size alone would
  // not be enough.
  EXPECT_EQ(call(e, effSetChunk, 0, 16, nullptr), 0);
}

TEST_F(EffectBaseTest, CloseDeletesTheEffect) {
  // Not handed to make(): effClose deletes the effect, and TearDown would delete it a second time.
  AEffect* e = (new PlainEffect)->getAeffect();
  const int before = PlainEffect::destroyed;
  EXPECT_EQ(call(e, effClose), 1);
  EXPECT_EQ(PlainEffect::destroyed, before + 1);
}

TEST_F(EffectBaseTest, EditorOpcodesReachTheEditorAndSetTheFlag) {
  auto* effect = new PlainEffect;
  AEffect* e = make(effect);
  ERect* rect = nullptr;
  // With no editor set the opcode answers 0, and the same call answers 1 once an editor is there.
  EXPECT_EQ(call(e, effEditGetRect, 0, 0, &rect), 0);

  auto editor = std::make_unique<RecordingEditor>(effect);
  // Kept because ownership moves into the effect on the next line. The pointer is not used after
  // the editor is replaced by null below.
  RecordingEditor* view = editor.get();
  effect->setEditor(std::move(editor));
  EXPECT_EQ(e->flags & effFlagsHasEditor, effFlagsHasEditor);
  EXPECT_EQ(call(e, effEditGetRect, 0, 0, &rect), 1);
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->right, 400);
  int parent = 0;
  EXPECT_EQ(call(e, effEditOpen, 0, 0, &parent), 1);
  EXPECT_EQ(view->opened, &parent);
  call(e, effEditIdle);
  EXPECT_EQ(view->idles, 1);

  effect->setEditor(nullptr);
  EXPECT_EQ(e->flags & effFlagsHasEditor, 0);
}

TEST_F(EffectBaseTest, HostCallsCarryTheirOpcodeAndArguments) {
  auto* effect = new PlainEffect;
  AEffect* e = make(effect);
  VstTimeInfo time{};
  VstEvents events{};
  // The time info comes back as a pointer carried in the integer result, so the fake host answers
  // with an address.
  FakeHost::answer = reinterpret_cast<VstIntPtr>(&time);
  EXPECT_EQ(effect->getTimeInfo(kVstTempoValid), &time);
  FakeHost::answer = 1;
  EXPECT_TRUE(effect->sendVstEventsToHost(&events));
  EXPECT_TRUE(effect->wantEvents());
  EXPECT_TRUE(effect->needIdle());
  EXPECT_TRUE(effect->updateDisplay());
  effect->setParameterAutomated(1, 0.25f);

  // The list was cleared before the effect was built, so a count of six also shows that its
  // construction asked the host nothing.
  ASSERT_EQ(FakeHost::calls.size(), 6u);
  EXPECT_EQ(FakeHost::calls[0].opcode, audioMasterGetTime);
  EXPECT_EQ(FakeHost::calls[0].value, kVstTempoValid);
  EXPECT_EQ(FakeHost::calls[1].opcode, audioMasterProcessEvents);
  EXPECT_EQ(FakeHost::calls[1].ptr, &events);
  EXPECT_EQ(FakeHost::calls[2].opcode, audioMasterWantMidi);
  EXPECT_EQ(FakeHost::calls[2].value, 1);
  EXPECT_EQ(FakeHost::calls[3].opcode, audioMasterNeedIdle);
  EXPECT_EQ(FakeHost::calls[4].opcode, audioMasterUpdateDisplay);
  EXPECT_EQ(FakeHost::calls[5].opcode, audioMasterAutomate);
  EXPECT_EQ(FakeHost::calls[5].index, 1);
  EXPECT_EQ(FakeHost::calls[5].opt, 0.25f);
  for (const HostCall& c : FakeHost::calls) {
    EXPECT_EQ(c.effect, e);
  }
}

TEST_F(EffectBaseTest, HostMayCallBackInWhileAnsweringARequest) {
  auto* effect = new RedrawingEffect;
  AEffect* e = make(effect);
  FakeHost::reentry = [](AEffect* effect, VstInt32 opcode) -> VstIntPtr {
    // A host that reads the program name again on a redraw request, on the same thread.
    if (opcode == audioMasterUpdateDisplay) {
      return effect->dispatcher(effect, effGetProgram, 0, 0, nullptr, 0.0f);
    }
    return 0;
  };
  // Control runs from the dispatcher to setProgram, updateDisplay and the callback, then into the
  // dispatcher again before the first call has returned. A non-recursive lock held across the host
  // request would hang here.
  call(e, effSetProgram, 0, 1);
  EXPECT_EQ(call(e, effGetProgram), 1);
  // Only the redraw request is recorded, since the nested effGetProgram goes into the effect and
  // not to the host.
  ASSERT_EQ(FakeHost::calls.size(), 1u);
}

// The callback argument can be ignored because PlainEffect passes FakeHost::callback to its base
// by itself.
AudioEffect* makePlain(audioMasterCallback) { return new PlainEffect; }
AudioEffect* makeNothing(audioMasterCallback) { return nullptr; }
AudioEffect* makeThrowing(audioMasterCallback) { throw std::runtime_error("no effect"); }

TEST_F(EffectBaseTest, EntryRefusesHostsWithoutVersionAndFailedFactories) {
  FakeHost::answer = 0;
  EXPECT_EQ(ov::vst::pluginEntry(&FakeHost::callback, makePlain), nullptr);
  ASSERT_EQ(FakeHost::calls.size(), 1u);
  EXPECT_EQ(FakeHost::calls[0].opcode, audioMasterVersion);
  // The version is asked for before any effect exists, so the request carries a null effect.
  EXPECT_EQ(FakeHost::calls[0].effect, nullptr);

  EXPECT_EQ(ov::vst::pluginEntry(nullptr, makePlain), nullptr);
  FakeHost::answer = 2400;
  EXPECT_EQ(ov::vst::pluginEntry(&FakeHost::callback, makeNothing), nullptr);
  // The exception must end inside the entry, which reports it as null just like a factory that
  // returned nothing.
  EXPECT_EQ(ov::vst::pluginEntry(&FakeHost::callback, makeThrowing), nullptr);

  // This effect is not owned by the fixture, so the effClose below is what frees it.
  AEffect* e = ov::vst::pluginEntry(&FakeHost::callback, makePlain);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->magic, kEffectMagic);
  EXPECT_EQ(call(e, effClose), 1);
}

}  // namespace
