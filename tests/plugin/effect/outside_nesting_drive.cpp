// Deterministic nestings from outside: a host whose answer to a notice (updateDisplay, automate,
// the patch's MIDI out) runs a block with a MIDI program change and then makes a dispatcher call,
// on a copy of the built library. Seeded sequences of host steps; every disagreement with the
// host's rules (outside_drive_model.h) is printed with its shortest sequence.
#include "plugin/effect/outside_nesting_drive.h"

#include <algorithm>

#include <cstdio>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <utility>

#include "plugin/effect/outside_drive_model.h"

namespace outside_host {
namespace {

// Names both a step of the host and the call inside an answer. Call has no case for kBlock, kArm
// and kListen, so these act only as steps, and kSet goes through SetParameter because it also
// needs a value.
enum class Op { kSet, kBlock, kEditIdle, kIdle, kSetProgram, kGetPreset, kSetPreset, kCopy, kGetProgram, kArm, kListen };

// What the host does in its answer to the armed notice: a block, then a call.
struct Answer {
  VstInt32 notice = audioMasterUpdateDisplay;
  std::vector<BlockEvent> block = {};
  Op call = Op::kEditIdle;
  // A slot for kSet, a program for kSetProgram and kCopy, an index into the saved presets for
  // kSetPreset; other calls ignore it.
  int argument = 0;
  float value = 0.0f;  // of a setParameter
};

// The op decides which fields count: events are read only for kBlock and answer only for kArm.
struct Step {
  Op op;
  int index = 0;  // slot, program, saved preset
  float value = 0.0f;
  std::vector<BlockEvent> events = {};
  Answer answer = {};
};

const char* NoticeName(VstInt32 notice) {
  switch (notice) {
    case audioMasterUpdateDisplay: return "updateDisplay";
    case audioMasterAutomate: return "automate";
    case audioMasterProcessEvents: return "processEvents (patch's MIDI out)";
    default: return "?";
  }
}

std::string DescribeCall(Op op, int argument) {
  switch (op) {
    case Op::kEditIdle: return "effEditIdle";
    case Op::kIdle: return "effIdle";
    case Op::kSetProgram: return "effSetProgram(" + std::to_string(argument) + ")";
    case Op::kGetPreset: return "effGetChunk(preset)";
    case Op::kSetPreset: return "effSetChunk(saved preset " + std::to_string(argument) + ")";
    case Op::kCopy: return "effCopyProgram(" + std::to_string(argument) + ")";
    case Op::kGetProgram: return "effGetProgram";
    case Op::kListen: return "a block, listened to";
    default: return "?";
  }
}

// RunNestings also compares these texts to tell whether a wrong sequence was already printed, so
// whatever is left out here cannot tell two sequences apart.
std::string Describe(const Step& step) {
  std::ostringstream out;
  switch (step.op) {
    case Op::kSet: out << "setParameter(slot " << step.index << ", " << step.value << ")"; break;
    case Op::kBlock: out << DescribeEvents(step.events); break;
    case Op::kArm:
      out << "at the next " << NoticeName(step.answer.notice) << ": " << DescribeEvents(step.answer.block) << ", ";
      if (step.answer.call == Op::kSet) {
        out << "setParameter(slot " << step.answer.argument << ", " << step.answer.value << ")";
      } else {
        out << DescribeCall(step.answer.call, step.answer.argument);
      }
      break;
    default: out << DescribeCall(step.op, step.index); break;
  }
  return out.str();
}

// Plays host steps on a plug-in instance and, beside it, on a Values model, and reports where the
// two differ. Run resets the per-run state, so one object serves many sequences; end_only_ and
// keep_going_ are set by the caller beforehand and survive from run to run. The library and the
// options are held by reference and must outlive the object.
class Sequence {
 public:
  Sequence(const RawLibrary& library, const NestingOptions& options) : library_(library), options_(options) {}

  // The first disagreement of the steps, or nothing.
  std::optional<std::string> Run(const std::vector<Step>& steps) {
    // A new instance for each run, so that a shortened sequence starts from the same state as the
    // full one.
    RawInstance effect(library_, 64);
    effect_ = &effect;
    slots_ = SlotParameters(effect, options_.controls);
    model_ = Values::Initial(options_.controls);
    saved_.clear();
    armed_.reset();
    fault_.reset();
    notices_.clear();
    faults_.clear();
    // Installed once the slots, the model and the logs are ready, because OnNotice uses them as
    // soon as a notice arrives. The three notices of interest are logged before they are handled,
    // so the log shows a notice ahead of what its answer causes.
    effect.answer = [this](VstInt32 opcode, VstInt32 index, float opt, void*) {
      if (opcode == audioMasterAutomate || opcode == audioMasterUpdateDisplay || opcode == audioMasterProcessEvents) {
        std::ostringstream out;
        out << (checking_ ? "(check) " : "") << NoticeName(opcode);
        if (opcode == audioMasterAutomate) out << "(" << index << ", " << opt << ")";
        notices_.push_back(out.str());
      }
      OnNotice(opcode, index);
    };
    effect.Resume();
    Check("a new instance");
    for (std::size_t i = 0; i < steps.size() && (!fault_ || keep_going_); ++i) {
      notices_.push_back("step " + std::to_string(i + 1) + ": " + Describe(steps[i]));
      Apply(steps[i]);
      // With idle_checks, the values are compared only after a step that is itself an idle; an
      // idle made inside an answer does not count.
      const bool idle = steps[i].op == Op::kEditIdle || steps[i].op == Op::kIdle;
      if ((!fault_ || keep_going_) && !end_only_ && (idle || !options_.idle_checks)) Check("after step " + std::to_string(i + 1));
    }
    if (!fault_ || keep_going_) CheckEnd();
    // Detached before effect_ becomes null: a notice sent while the instance is being destroyed
    // would otherwise reach OnNotice, which calls through effect_.
    effect.answer = {};
    effect_ = nullptr;
    return fault_;
  }

 private:
  void OnNotice(VstInt32 opcode, VstInt32 index) {
    // The model must take the outer block's events before an answer starts a block of its own,
    // because that block replaces block_done_. Example: an outer block with CC22=77 @3 and PC 2
    // @63, answered with PC 0 @40, gives control 2 its 77/127 in the old program, then goes to 2,
    // then to 0. Without this line the outer events would be lost from the model.
    if (opcode == audioMasterProcessEvents) RunBlockDone();
    // The reads of a check must not use up the armed answer or move the model, so here a notice
    // gets at most the Ardour-style idle.
    if (checking_) {
      if (opcode == audioMasterUpdateDisplay && options_.ardour && depth_ < 2) EditIdleAsArdour();
      return;
    }
    if (armed_ && armed_->notice == opcode) {
      // Disarmed before it runs, so that a notice raised by the answer's own block or call cannot
      // start the same answer again.
      const Answer answer = *std::exchange(armed_, std::nullopt);
      notices_.push_back("  the host's answer runs");
      ++depth_;
      Block(answer.block);
      if (answer.call == Op::kSet) {
        SetParameter(answer.argument, answer.value);
      } else {
        Call(answer.call, answer.argument);
      }
      --depth_;
      return;
    }
    // The depth limit ends the recursion when an idle sends updateDisplay again: from depth 0 the
    // host idles at 1 and once more at 2, and then stops. Inside an armed answer, which already
    // counts as 1, one more idle is possible.
    if (opcode == audioMasterUpdateDisplay && options_.ardour && depth_ < 2) EditIdleAsArdour();
    // The host reads the parameter back while the plug-in is still inside its notice; the value is
    // dropped, since only the nested call matters here.
    if (opcode == audioMasterAutomate) effect_->Get(index);
  }
  void EditIdleAsArdour() {
    ++depth_;
    effect_->Dispatch(effEditIdle);
    --depth_;
  }
  void RunBlockDone() {
    // Emptied before the call, so a block's events enter the model once, whether the processEvents
    // notice or the end of Block comes first.
    if (block_done_) std::exchange(block_done_, {})();
  }
  void Block(const std::vector<BlockEvent>& events) {
    // Set before the block is processed, because a processEvents notice during it needs the events
    // already. If no such notice comes, the RunBlockDone after the block applies them.
    block_done_ = [this, events] { model_.Play(events); };
    effect_->Block(64, ToMidi(events));
    RunBlockDone();
  }
  // The cases that change the model do so after the plug-in's call returns: an armed answer may
  // run inside the call and move the current program, and the result must build on that.
  void Call(Op op, int argument) {
    switch (op) {
      case Op::kEditIdle: effect_->Dispatch(effEditIdle); break;
      case Op::kIdle: effect_->Dispatch(effIdle); break;
      case Op::kSetProgram:
        // The host's choice is newer than a change of the patch's met in the call's catch-up.
        effect_->Dispatch(effSetProgram, 0, argument);
        model_.current = argument;
        break;
      case Op::kGetPreset: {
        // Of the program current when the call returns, as a copy.
        std::vector<std::uint8_t> chunk = effect_->Chunk(true);
        // The chunk is kept with the values the model holds for it, so a later restore can be
        // predicted without reading the chunk's format.
        saved_.push_back({std::move(chunk), model_.Current()});
        break;
      }
      case Op::kSetPreset:
        // With nothing saved there is nothing to restore, and the modulo below would divide by
        // zero. Otherwise it wraps the argument: 2 picks preset 0 when two are saved.
        if (saved_.empty()) break;
        effect_->Restore(saved_[static_cast<std::size_t>(argument) % saved_.size()].first, true);
        model_.Current() = saved_[static_cast<std::size_t>(argument) % saved_.size()].second;
        break;
      case Op::kCopy:
        // Of the program current when the call returns, as a restore lands there.
        effect_->Dispatch(effCopyProgram, argument);
        // Example: if effCopyProgram(6), called in program 6, is answered by a block with PC 1,
        // the model is in program 1 here, and program 6 takes program 1's values.
        model_.program[static_cast<std::size_t>(argument)] = model_.Current();
        break;
      case Op::kGetProgram: {
        const int got = effect_->Program();
        // Compared only inside an answer, where no Check runs; for a plain step the result is left
        // to the Check that follows.
        if (got != model_.current && depth_ > 0) {
          Fault("effGetProgram in the answer = " + std::to_string(got) + ", want " + std::to_string(model_.current));
        }
        break;
      }
      default: break;
    }
  }
  void SetParameter(int slot, float value) {
    // The model is written before the plug-in is told, since Set may bring a notice whose answer
    // changes program. A value set in program 0 and answered with PC 3 still belongs to program 0.
    model_.Current()[static_cast<std::size_t>(slot)] = value;
    effect_->Set(slots_[static_cast<std::size_t>(slot)], value);
  }
  void Apply(const Step& step) {
    switch (step.op) {
      case Op::kSet: SetParameter(step.index, step.value); break;
      case Op::kBlock: Block(step.events); break;
      // Arming only stores the answer, which waits for the next matching notice; an earlier answer
      // still waiting is replaced.
      case Op::kArm: armed_ = step.answer; break;
      case Op::kListen: {
        // A block, and what it played against the program's values (no ramp may be running).
        Block({});
        if (std::string sound = SoundDisagreement(*effect_, options_.heard, options_.controls, model_.Current()); !sound.empty()) {
          Fault("heard in program " + std::to_string(model_.current) + ": " + sound);
        }
        break;
      }
      default: Call(step.op, step.index); break;
    }
  }
  // Compares the program first and the parameters only if it agrees, as a wrong program would make
  // the parameter differences meaningless. Slots are read in turn, and the first difference is the
  // one reported.
  void Check(const std::string& where) {
    checking_ = true;
    const int program = effect_->Program();
    if (program != model_.current) {
      Fault(where + ": effGetProgram = " + std::to_string(program) + ", want " + std::to_string(model_.current));
    } else if (std::string read = ReadDisagreement(*effect_, slots_, model_.Current(), where); !read.empty()) {
      Fault(read);
    }
    checking_ = false;
  }
  // The final comparison has three parts: the host's reads once settled, the sound of the current
  // program, and the values of all the programs through a saved bank. The last part finds a value
  // that went to a program other than the current one, which the first two cannot see.
  void CheckEnd() {
    checking_ = true;
    // An answer whose notice never came is dropped, so that settling cannot set it off and change
    // the expected values.
    armed_.reset();
    Settle(*effect_);
    checking_ = false;
    Check("settled");
    if (fault_ && !keep_going_) return;
    if (std::string sound = SoundDisagreement(*effect_, options_.heard, options_.controls, model_.Current()); !sound.empty()) {
      Fault("settled in program " + std::to_string(model_.current) + ": " + sound);
      return;
    }
    const std::vector<std::uint8_t> bank = effect_->Chunk(false);
    // A second instance has only the bank to go by, so its reads show what was saved and not what
    // the first instance still holds. It gets no answer function, and its slots are looked up
    // afresh.
    RawInstance reader(library_, 64);
    reader.Resume();
    reader.Restore(bank, false);
    const std::vector<int> slots = SlotParameters(reader, options_.controls);
    for (int q = 0; q < kPrograms && (!fault_ || keep_going_); ++q) {
      reader.Dispatch(effSetProgram, 0, q);
      std::string read = ReadDisagreement(reader, slots, model_.program[static_cast<std::size_t>(q)],
                                          "the bank in a new instance, program " + std::to_string(q));
      if (!read.empty()) Fault(read);
    }
  }

  const RawLibrary& library_;
  const NestingOptions& options_;
  RawInstance* effect_ = nullptr;
  std::vector<int> slots_;
  Values model_;
  // Each preset chunk with the values it should bring back, in the order saved.
  std::vector<std::pair<std::vector<std::uint8_t>, std::vector<float>>> saved_;
  std::optional<Answer> armed_;
  // Plays the current block's events on the model; empty once they have been played.
  std::function<void()> block_done_;
  std::optional<std::string> fault_;

 public:
  std::vector<std::string> notices_;  // what the host was told, in turn
  bool end_only_ = false;  // the host reads only once settled
  bool keep_going_ = false;  // every disagreement, not only the first
  std::vector<std::string> faults_;

 private:
  // fault_ keeps the first disagreement, which Run returns and which stops a normal run; faults_
  // collects the later ones too, for a run with keep_going_.
  void Fault(const std::string& text) {
    if (!fault_) fault_ = text;
    faults_.push_back(text);
  }

 public:

 private:
  // Set while the test itself reads or settles; OnNotice then leaves the armed answer alone.
  bool checking_ = false;
  // How many answers and Ardour-style idles are nested at the moment; 0 in a plain step.
  int depth_ = 0;
};

// Late controllers: none before a change of its block (whose early read is a known fault).
std::vector<BlockEvent> RandomBlock(std::mt19937& random, bool withChange, bool unsorted, bool late_controllers) {
  // Frame 5 is listed twice, so two draws in six land there and events share a frame more often.
  // All lie within the 64 frames that Block plays.
  constexpr int frames[] = {0, 3, 5, 5, 40, 63};
  std::vector<BlockEvent> events;
  // The change goes in first: the late-controllers rule below takes its frame from events.front(),
  // which holds only until the shuffle.
  if (withChange) events.push_back({true, frames[random() % 6], static_cast<int>(random() % kPrograms)});
  const int controllers = static_cast<int>(random() % 3);
  for (int i = 0; i < controllers; ++i) {
    int frame = frames[random() % 6];
    // Moves an early controller up to the change's frame: with the change at 40, a controller
    // drawn at 3 goes to 40 and one at 63 stays.
    if (late_controllers && withChange) frame = std::max(frame, events.front().frame);
    events.push_back({false, frame, static_cast<int>(random() % kBoundControls), static_cast<int>(random() % 128)});
  }
  // Hosts list a block's events in frame order; those of one frame in any order.
  std::shuffle(events.begin(), events.end(), random);
  if (!unsorted) {
    // The sort compares frames alone and is stable, so events of one frame keep their shuffled
    // order. Values::Play applies its own rule to them, the change before the controllers.
    std::stable_sort(events.begin(), events.end(), [](const BlockEvent& a, const BlockEvent& b) { return a.frame < b.frame; });
  }
  return events;
}

// Builds 3 to 12 steps. Of twelve equal draws, two set a parameter, two play a block, five go to
// the other calls and three arm an answer. Everything comes from the one generator, so an added or
// removed draw changes the sequences that a given seed yields.
std::vector<Step> Generate(std::mt19937& random, int controls, bool unsorted, bool late_controllers) {
  std::vector<Step> steps;
  const int count = 3 + static_cast<int>(random() % 10);
  const auto program = [&random] { return static_cast<int>(random() % kPrograms); };
  for (int n = 0; n < count; ++n) {
    switch (random() % 12) {
      case 0: case 1: {
        // Runs from 0.25/1024 to 1023.25/1024, so it stays inside 0..1 without touching either
        // end, and a float holds it exactly.
        const float value = (static_cast<float>(random() % 1024) + 0.25f) / 1024.0f;
        steps.push_back({Op::kSet, static_cast<int>(random() % static_cast<unsigned>(controls)), value});
        break;
      }
      // Two blocks in three carry a program change.
      case 2: case 3: steps.push_back({Op::kBlock, 0, 0.0f, RandomBlock(random, random() % 3 != 0, unsorted, late_controllers)}); break;
      case 4: steps.push_back({random() % 2 ? Op::kEditIdle : Op::kIdle}); break;
      case 5: steps.push_back({Op::kSetProgram, program()}); break;
      case 6: steps.push_back({Op::kGetPreset}); break;
      case 7: steps.push_back({Op::kSetPreset, static_cast<int>(random() % 3)}); break;
      case 8: steps.push_back({Op::kCopy, program()}); break;
      default: {
        // updateDisplay stands twice and so is armed half of the time; in the list of calls below,
        // kSet gets two chances in nine in the same way.
        constexpr VstInt32 notices[] = {audioMasterUpdateDisplay, audioMasterUpdateDisplay, audioMasterAutomate,
                                        audioMasterProcessEvents};
        constexpr Op calls[] = {Op::kEditIdle, Op::kIdle, Op::kSetPreset, Op::kSetProgram,
                                Op::kCopy, Op::kGetPreset, Op::kGetProgram, Op::kSet, Op::kSet};
        Step step{Op::kArm};
        step.answer.notice = notices[random() % 4];
        // Unlike a plain block, the block of an answer always has a program change.
        step.answer.block = RandomBlock(random, true, unsorted, late_controllers);
        step.answer.call = calls[random() % std::size(calls)];
        // The range follows the call: 0 to 2 for a saved preset, a control's slot for kSet, and a
        // program otherwise, even for calls that ignore it. The probe's slot is never drawn, as it
        // comes after the controls.
        step.answer.argument = step.answer.call == Op::kSetPreset ? static_cast<int>(random() % 3)
                               : step.answer.call == Op::kSet     ? static_cast<int>(random() % static_cast<unsigned>(controls))
                                                                  : program();
        step.answer.value = (static_cast<float>(random() % 1024) + 0.25f) / 1024.0f;
        steps.push_back(step);
        break;
      }
    }
  }
  return steps;
}

// Hand-made sequences around what the seeded runs found, each run alone.
struct Case {
  const char* name;
  std::vector<Step> steps;
};

// The table that RunCases goes through. A name that begins with "the same" varies a case above it,
// so the order of the entries matters to a reader, though each case runs on its own instance.
std::vector<Case> Cases() {
  const auto pc = [](int frame, int program) { return BlockEvent{true, frame, program}; };
  const auto cc = [](int frame, int control, int value) { return BlockEvent{false, frame, control, value}; };
  const auto block = [](std::vector<BlockEvent> events) { return Step{Op::kBlock, 0, 0.0f, std::move(events)}; };
  const Step idle{Op::kEditIdle};
  const auto arm = [](VstInt32 notice, std::vector<BlockEvent> events, Op call, int argument) {
    Step step{Op::kArm};
    // The last value is what a kSet answer sets; answers with other calls ignore it.
    step.answer = {notice, std::move(events), call, argument, 0.3125f};
    return step;
  };
  // An arm stands before the step meant to bring its notice, since it answers only later ones.
  // Example: PC 5 @40, an updateDisplay answer with PC 6 @3, then an idle. The model is in program
  // 5 after the block, and if the idle sends the notice it goes to 6, which the check after the
  // idle then expects.
  return {
      {"one controller before a change", {block({cc(5, 0, 100), pc(63, 6)}), idle}},
      {"two controllers of one control before a change", {block({cc(5, 0, 100), cc(5, 0, 90), pc(40, 6)}), idle}},
      {"two controls before a change", {block({cc(0, 3, 68), cc(3, 2, 100), pc(63, 6)}), idle}},
      {"a controller before a change, another at its frame", {block({cc(5, 0, 100), pc(63, 6), cc(63, 3, 78)}), idle}},
      {"a controller before a change, another after it", {block({cc(0, 2, 110), pc(3, 4), cc(40, 3, 48)}), idle}},
      {"a controller before a change, then a block",
       {block({cc(0, 3, 68), cc(3, 2, 100), pc(63, 6)}), block({}), idle}},
      {"a controller before a change, no idle", {block({cc(5, 0, 100), pc(63, 6)})}},
      {"two controls before a change, no idle", {block({cc(0, 3, 68), cc(3, 2, 100), pc(63, 6)})}},
      {"a preset saved after the idle, restored later",
       {block({cc(5, 0, 100), pc(63, 6)}), idle, Step{Op::kGetPreset}, block({}), idle, Step{Op::kSetPreset, 0}, idle}},
      {"an idle's updateDisplay answered with a block changing program",
       {block({pc(40, 5)}), arm(audioMasterUpdateDisplay, {pc(3, 6)}, Op::kEditIdle, 0), idle}},
      {"the same, with a copy after the block",
       {block({pc(40, 5)}), arm(audioMasterUpdateDisplay, {pc(3, 6)}, Op::kCopy, 6), idle}},
      {"the same, with a controller in the answer's block",
       {block({pc(40, 5)}), arm(audioMasterUpdateDisplay, {pc(3, 6), cc(40, 1, 59)}, Op::kEditIdle, 0), idle}},
      {"the patch's MIDI out answered with a block changing program",
       {arm(audioMasterProcessEvents, {pc(5, 0)}, Op::kGetProgram, 0), block({pc(5, 7)})}},
      {"the same, then an idle",
       {arm(audioMasterProcessEvents, {pc(5, 0)}, Op::kGetProgram, 0), block({pc(5, 7)}), idle}},
      {"the same, then a block and an idle",
       {arm(audioMasterProcessEvents, {pc(5, 0)}, Op::kGetProgram, 0), block({pc(5, 7)}), block({}), idle}},
      {"the patch's MIDI out answered with a block changing program back, a controller on each side",
       {arm(audioMasterProcessEvents, {cc(0, 0, 34), pc(40, 0), cc(63, 3, 111)}, Op::kGetProgram, 0),
        block({cc(3, 2, 77), cc(40, 0, 41), pc(63, 2)})}},
      {"the patch's MIDI out answered with effSetProgram",
       {arm(audioMasterProcessEvents, {}, Op::kSetProgram, 3), block({pc(5, 7)}), idle}},
      {"the patch's MIDI out answered with a copy",
       {arm(audioMasterProcessEvents, {}, Op::kCopy, 3), block({pc(5, 7)}), idle}},
      {"back to the host's program in the answer to the patch's change, a self-copy",
       {Step{Op::kSetProgram, 6}, block({pc(40, 5)}), arm(audioMasterUpdateDisplay, {pc(3, 6)}, Op::kCopy, 6), idle,
        Step{Op::kListen}}},
      {"the same, an effEditIdle in the answer",
       {Step{Op::kSetProgram, 6}, block({pc(40, 5)}), arm(audioMasterUpdateDisplay, {pc(3, 6)}, Op::kEditIdle, 0), idle,
        Step{Op::kListen}}},
      {"the same, an effGetProgram in the answer",
       {Step{Op::kSetProgram, 6}, block({pc(40, 5)}), arm(audioMasterUpdateDisplay, {pc(3, 6)}, Op::kGetProgram, 0), idle,
        Step{Op::kListen}}},
      {"the same, with no effSetProgram first",
       {block({pc(40, 5)}), block({pc(40, 6)}), block({pc(40, 5)}), arm(audioMasterUpdateDisplay, {pc(3, 6)}, Op::kCopy, 6),
        idle, Step{Op::kListen}}},
      {"the same, the block's change back to program 0 (the first)",
       {block({pc(40, 5)}), arm(audioMasterUpdateDisplay, {pc(3, 0)}, Op::kCopy, 0), idle, Step{Op::kListen}}},
      {"Ardour's answer: the block brings a change back to 0, effEditIdle",
       {block({pc(40, 5)}), arm(audioMasterUpdateDisplay, {pc(3, 0)}, Op::kEditIdle, 0), idle}},
      {"the same, a second idle",
       {block({pc(40, 5)}), arm(audioMasterUpdateDisplay, {pc(3, 0)}, Op::kEditIdle, 0), idle, idle}},
      {"the same, a preset saved then and restored later",
       {block({pc(40, 5)}), arm(audioMasterUpdateDisplay, {pc(3, 0)}, Op::kEditIdle, 0), idle, Step{Op::kGetPreset},
        block({}), idle, Step{Op::kSetPreset, 0}, Step{Op::kListen}}},
      {"the same, a host value then",
       {block({pc(40, 5)}), arm(audioMasterUpdateDisplay, {pc(3, 0)}, Op::kEditIdle, 0), idle,
        Step{Op::kSet, 1, 0.25f}, block({}), idle}},
      {"a host value, then a copy", {Step{Op::kSet, 3, 0.0852051f}, Step{Op::kCopy, 2}}},
      {"a change, a host value, then a copy", {block({pc(5, 5)}), Step{Op::kSet, 3, 0.0852051f}, Step{Op::kCopy, 2}}},
      {"two changes, a host value, then a copy",
       {block({pc(5, 5)}), block({pc(0, 0)}), Step{Op::kSet, 3, 0.0852051f}, Step{Op::kCopy, 2}}},
      {"two changes, a controller, a host value, then a copy",
       {block({pc(5, 5)}), block({pc(0, 0), cc(5, 2, 22)}), Step{Op::kSet, 3, 0.0852051f}, Step{Op::kCopy, 2}}},
      {"two changes, an idle, a host value, then a copy",
       {block({pc(5, 5)}), block({pc(0, 0)}), idle, Step{Op::kSet, 3, 0.0852051f}, Step{Op::kCopy, 2}}},
      {"to 5 and back to 0 in two blocks, an idle", {block({pc(5, 5)}), block({pc(0, 0)}), idle, Step{Op::kListen}}},
      {"to 5 and on to 3 in two blocks, an idle", {block({pc(5, 5)}), block({pc(0, 3)}), idle, Step{Op::kListen}}},
      {"to 5 and back to 0 with a block between, an idle",
       {block({pc(5, 5)}), block({}), block({pc(0, 0)}), idle, Step{Op::kListen}}},
      {"to 5 and back to 0 in one block, an idle", {block({pc(5, 5), pc(40, 0)}), idle, Step{Op::kListen}}},
      {"to 5 and on to 3 in two blocks, a host value, a copy",
       {block({pc(5, 5)}), block({pc(0, 3)}), Step{Op::kSet, 3, 0.0852051f}, Step{Op::kCopy, 2}}},
      {"a copy whose catch-up answers updateDisplay with a block changing program",
       {arm(audioMasterUpdateDisplay, {pc(40, 1)}, Op::kGetProgram, 0), block({pc(5, 6)}), Step{Op::kCopy, 6},
        Step{Op::kListen}}},
      {"the same, the copy to another program",
       {arm(audioMasterUpdateDisplay, {pc(40, 1)}, Op::kGetProgram, 0), block({pc(5, 6)}), Step{Op::kCopy, 3},
        Step{Op::kListen}}},
      {"a catch-up's answer brings another change and a controller of it",
       {block({pc(5, 2)}), arm(audioMasterUpdateDisplay, {pc(40, 0), cc(50, 3, 26)}, Op::kGetProgram, 0),
        Step{Op::kGetProgram, 2}}},
      {"the same, a copy after a controller of the program left",
       {block({cc(5, 0, 4), cc(63, 0, 26), pc(63, 2)}),
        arm(audioMasterUpdateDisplay, {cc(5, 2, 98), pc(40, 0), cc(40, 3, 26)}, Op::kGetPreset, 0),
        Step{Op::kCopy, 2}}},
      {"the host chooses the program the document follows in its answer to the news, after a block",
       {arm(audioMasterUpdateDisplay, {pc(0, 3)}, Op::kSetProgram, 4), block({pc(5, 4), cc(63, 1, 78)}),
        Step{Op::kCopy, 0}, block({}), Step{Op::kListen}}},
      {"an idle's updateDisplay answered with a copy after a controller",
       {block({pc(0, 1), cc(5, 1, 78)}), arm(audioMasterUpdateDisplay, {}, Op::kCopy, 5), idle}},
      {"the same, effGetChunk(preset) in the answer",
       {block({pc(0, 1), cc(5, 1, 78)}), arm(audioMasterUpdateDisplay, {}, Op::kGetPreset, 0), idle, block({pc(0, 2)}),
        idle, Step{Op::kSetPreset, 0}}},
      {"a controller in the answer's block, a self-copy after it",
       {block({pc(3, 4)}), arm(audioMasterUpdateDisplay, {pc(5, 6), cc(40, 3, 18)}, Op::kCopy, 6), idle,
        Step{Op::kListen}}},
      {"the same, effEditIdle after it",
       {block({pc(3, 4)}), arm(audioMasterUpdateDisplay, {pc(5, 6), cc(40, 3, 18)}, Op::kEditIdle, 0), idle,
        Step{Op::kListen}}},
      {"host values after two changes", {block({pc(5, 3)}), Step{Op::kSet, 4, 0.5f}, block({pc(5, 4)}), Step{Op::kSet, 4, 0.625f}}},
      {"host values after two changes, each in an idle's answer",
       {block({pc(5, 3)}), arm(audioMasterUpdateDisplay, {}, Op::kSet, 4), idle, Step{Op::kSet, 4, 0.5f},
        block({pc(5, 4)}), Step{Op::kSet, 4, 0.625f}, idle}},
      {"a host value in the answer to the news of a change, after the next change",
       {block({pc(5, 3)}), arm(audioMasterUpdateDisplay, {pc(5, 4)}, Op::kSet, 4), idle}},
      {"a host value, effSetProgram of the program current, another program",
       {Step{Op::kSet, 4, 0.261963f}, Step{Op::kSetProgram, 0}, block({}), Step{Op::kSetProgram, 3}}},
      {"the same with a block before effSetProgram",
       {Step{Op::kSet, 4, 0.261963f}, block({}), Step{Op::kSetProgram, 0}, Step{Op::kSetProgram, 3}}},
      {"the same after a chosen program and host values",
       {Step{Op::kSetProgram, 6}, block({}), Step{Op::kSet, 4, 0.759033f}, block({}), Step{Op::kSet, 4, 0.261963f},
        Step{Op::kSetProgram, 6}, Step{Op::kSetProgram, 0}, block({})}},
      {"two changes in two blocks, a host value in the idle's answer",
       {block({pc(5, 3)}), block({pc(5, 4)}), arm(audioMasterUpdateDisplay, {}, Op::kSet, 4), idle, Step{Op::kSetProgram, 0}}},
      {"a change, a host value in the idle's answer",
       {block({pc(5, 3)}), arm(audioMasterUpdateDisplay, {}, Op::kSet, 4), idle, Step{Op::kSetProgram, 0}}},
      {"out of frame order: a change listed before an earlier controller",
       {block({pc(5, 5), cc(3, 0, 100)}), block({}), idle}},
      {"out of frame order: a controller listed before an earlier change",
       {block({cc(40, 0, 100), pc(5, 5)}), block({}), idle}},
      {"a preset restored while the host's answer to a notice in it changes program",
       {Step{Op::kGetPreset}, block({pc(5, 3)}), arm(audioMasterUpdateDisplay, {pc(5, 5)}, Op::kEditIdle, 0),
        Step{Op::kSetPreset, 0}, Step{Op::kListen}}},
      {"a copy whose catch-up answers updateDisplay with a restore",
       {Step{Op::kGetPreset}, block({pc(3, 5)}), arm(audioMasterUpdateDisplay, {cc(5, 0, 69), pc(63, 5)}, Op::kSetPreset, 0),
        Step{Op::kCopy, 4}}},
      {"a setProgram whose catch-up answers updateDisplay with a copy",
       {arm(audioMasterUpdateDisplay, {pc(3, 6), cc(40, 1, 59)}, Op::kCopy, 6), Step{Op::kSetProgram, 6},
        block({pc(40, 5)}), idle}},
  };
}

}  // namespace

// Returns the number of cases that went wrong, so 0 means success. OV_CASE must match a name in
// full; if none matches, no case runs and the result is 0 as well.
int RunCases(const RawLibrary& library, const NestingOptions& options) {
  Sequence sequence(library, options);
  int failed = 0;
  for (const Case& c : Cases()) {
    if (std::getenv("OV_CASE") && std::string(c.name) != std::getenv("OV_CASE")) continue;
    // Each case runs twice, first with end_only_ and then with a check after the steps, because
    // the reads of a check are host calls too and may change what follows.
    sequence.end_only_ = true;
    const std::optional<std::string> settled = sequence.Run(c.steps);
    sequence.end_only_ = false;
    const std::optional<std::string> fault = sequence.Run(c.steps);
    // A case counts once, even when both of its runs disagree.
    failed += fault || settled ? 1 : 0;
    std::printf("%-60s %s\n%60s settled: %s\n", c.name, fault ? fault->c_str() : "ok", "", settled ? settled->c_str() : "ok");
    if (fault) {
      // The normal run stopped at its first disagreement, so a third one goes through to the end
      // to list them all.
      sequence.keep_going_ = true;
      sequence.Run(c.steps);
      sequence.keep_going_ = false;
      for (const std::string& each : sequence.faults_) std::printf("    %s\n", each.c_str());
    }
    // Run clears the notices as it starts, so these belong to the case's latest run: the one that
    // kept going if there was a fault, otherwise the one with checks after the steps.
    if ((fault || settled || options.seed_notices) && options.ardour) {
      for (const std::string& notice : sequence.notices_) std::printf("    %s\n", notice.c_str());
    }
  }
  return failed;
}

// Returns the number of wrong sequences, including those not printed because their shortened form
// was already shown. The generator is seeded once for the whole run, so repeating sequence n needs
// the same seed and flags and a count above n.
int RunNestings(const RawLibrary& library, const NestingOptions& options) {
  Sequence sequence(library, options);
  sequence.end_only_ = options.end_only;
  std::mt19937 random(options.seed);
  int failed = 0;
  std::vector<std::string> shown;
  for (int n = 0; n < options.count; ++n) {
    std::vector<Step> steps = Generate(random, options.controls, options.unsorted, options.late_controllers);
    std::optional<std::string> fault = sequence.Run(steps);
    if (!fault) continue;
    ++failed;
    // Shortens the sequence by leaving out one step at a time, from the last to the first, and
    // keeps each cut after which some disagreement remains. Going backwards keeps the indexes
    // still to be tried valid after an erase. Each step is tried once, with a full run on a new
    // instance.
    for (std::size_t at = steps.size(); at-- > 0;) {
      std::vector<Step> shorter = steps;
      shorter.erase(shorter.begin() + static_cast<std::ptrdiff_t>(at));
      // A sequence of one step is not cut further, as an empty one would say nothing about the
      // steps.
      if (shorter.empty()) continue;
      if (std::optional<std::string> still = sequence.Run(shorter)) {
        steps = std::move(shorter);
        // The shorter sequence may fail in another way, so the message is replaced to fit the
        // steps that are printed.
        fault = still;
      }
    }
    std::string text;
    for (std::size_t i = 0; i < steps.size(); ++i) text += "  " + std::to_string(i + 1) + ". " + Describe(steps[i]) + "\n";
    // Different random sequences often shrink to the same few steps; the text is printed for the
    // first of them only.
    if (std::find(shown.begin(), shown.end(), text) != shown.end()) continue;
    shown.push_back(text);
    std::printf("sequence %d (seed %u%s): %s\n%s", n, options.seed, options.ardour ? ", ardour" : "", fault->c_str(),
                text.c_str());
  }
  std::printf("nestings: seed %u, %d sequences%s, %d wrong\n", options.seed, options.count,
              options.ardour ? " (updateDisplay answered with effEditIdle)" : "", failed);
  return failed;
}

}  // namespace outside_host
