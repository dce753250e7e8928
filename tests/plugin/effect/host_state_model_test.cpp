// The effect against a small model of what a host expects, over seeded sequences of host calls in
// any order: parameter values (some equal to what the host reads, the program stores or the
// engine plays), panel edits, blocks (some with a MIDI program change, a controller bound to a
// control or a note), idles, program changes, chunks saved and restored, program copies,
// suspends and resumes. The host's callbacks may themselves set a value or run a block (one with a
// MIDI program change too), so that a call lands inside another (inside a catch-up, say) in the
// same order every run; a callback may also make a dispatcher call (an idle, a program change, a
// chunk), as a host answers update display with effEditIdle. A block may carry a program change
// and a controller at any frames, and the controller belongs to the program current at its frame.
// The model: each parameter holds, per program, the last value set or played in the program
// current then; a chunk restores what it held. getParameter answers the model after every
// dispatched call and when read between blocks, and at the end of a sequence the engine's
// controls and a chunk read into another instance do too.
//
// Each sequence runs on a new effect of the demo project, of a project with a hundred controls
// and of one whose "Patch Select" hears of a program change first. OV_HOST_STATE_SEED and
// OV_HOST_STATE_COUNT (sequences per project) choose the run; a failure prints the shortest
// failing sequence found, shortened further step by step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "document/container.h"
#include "document/control.h"
#include "document/generic_parameter.h"
#include "document/notifier.h"
#include "engine/ug_control.h"
#include "plugin/effect/effect_fixture.h"
#include "plugin/effect/outside_drive_project.h"
#include "plugin/effect/project_player.h"
#include "plugin/ov_vst.h"
#include "plugin/ov_vst_editor.h"
#include "plugin/ov_vst_view.h"

namespace effect_test {
namespace {

constexpr VstInt32 kBlock = 64;
constexpr int kMaxSteps = 14;
constexpr float kEngineTolerance = 2e-5f;
// What the engine plays is a stored value through its float volts: a host value equal to it,
// which the engine declines, is kept in the chunk as the stored one.
constexpr float kStoredTolerance = 1e-6f;

// The callbacks a host may answer with a call of its own, and what it does then: the first callback
// of that kind after the arming runs it, once. One thread runs the model, so one host will do.
constexpr VstInt32 kReentrantCallbacks[] = {audioMasterAutomate, audioMasterUpdateDisplay, audioMasterBeginEdit,
                                             audioMasterEndEdit, audioMasterGetTime, audioMasterProcessEvents};
// Those the window thread makes (never inside a block), where a host's program change is one the
// model can place.
constexpr VstInt32 kWindowCallbacks[] = {audioMasterAutomate, audioMasterUpdateDisplay, audioMasterBeginEdit,
                                         audioMasterEndEdit};
// The dispatcher calls a host makes in a callback's answer.
constexpr VstInt32 kCallsInCallbacks[] = {effEditIdle, effIdle, effGetProgram, effGetChunk, effSetProgram};
struct ArmedCallback {
  VstInt32 opcode = -1;
  std::function<void()> call;
};
ArmedCallback armed;
// What a block does to the model: run when the block sends its MIDI to the host, after every event
// of it (before a call made in that callback), or else when it returns.
std::function<void()> block_done;

void RunBlockDone() {
  if (block_done) std::exchange(block_done, {})();
}

VstIntPtr Host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
  if (opcode == audioMasterProcessEvents) RunBlockDone();
  if (opcode == armed.opcode) {
    const std::function<void()> call = std::move(armed.call);
    armed = {};
    call();
  }
  return opcode == audioMasterVersion ? 2400 : 0;
}

const char* CallbackName(VstInt32 opcode) {
  switch (opcode) {
    case audioMasterAutomate: return "audioMasterAutomate";
    case audioMasterUpdateDisplay: return "audioMasterUpdateDisplay";
    case audioMasterBeginEdit: return "audioMasterBeginEdit";
    case audioMasterEndEdit: return "audioMasterEndEdit";
    case audioMasterGetTime: return "audioMasterGetTime";
    case audioMasterProcessEvents: return "audioMasterProcessEvents";
    default: return "?";
  }
}

std::vector<std::uint8_t> FileBytes(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

enum class Call {
  kSetParameter,
  kBlock,
  kBlockWithProgramChange,
  kBlockWithController,
  kBlockWithNote,
  kPanelEdit,
  kReadBetweenBlocks,
  kSetParameterInCallback,
  kBlockInCallback,
  kBlockWithProgramChangeInCallback,
  kBlockWithProgramChangeAndController,
  kDispatchInCallback,
  kIdle,
  kEditIdle,
  kSetProgram,
  kGetBank,
  kGetPreset,
  kSetChunk,
  kCopyProgram,
  kSuspend,
  kResume,
};

// Which value a host value is: the one given, or one another copy holds when the call is made.
enum class Same { kNone, kHostRead, kStored, kPlaying };

struct Step {
  Call call;
  int index = 0;  // parameter, program, saved chunk or bound control
  float value = 0.0f;  // a host value, or a controller's value (0-127)
  Same same = Same::kNone;
  VstInt32 callback = -1;  // the callback that makes the call, for those made in one
  // A dispatcher call: made in the callback, or after the blocks a callback runs (-1: none).
  VstInt32 opcode = -1;
  int argument = 0;  // the program of an effSetProgram; the bound control of a controller
  int frame = 5;  // of the program change
  int controller_frame = 5;
  bool controller_first = false;  // in the list, at the change's frame
};

std::string DescribeCall(const Step& step) {
  switch (step.opcode) {
    case effEditIdle: return "effEditIdle";
    case effIdle: return "effIdle";
    case effGetProgram: return "effGetProgram";
    case effGetChunk: return "effGetChunk(bank)";
    case effSetProgram: return "effSetProgram(" + std::to_string(step.argument) + ")";
    default: return "?";
  }
}

std::string DescribeValue(const Step& step) {
  switch (step.same) {
    case Same::kNone: break;
    case Same::kHostRead: return "what getParameter answers";
    case Same::kStored: return "what the program stores";
    case Same::kPlaying: return "what the engine plays";
  }
  std::ostringstream out;
  out << step.value;
  return out.str();
}

std::string Describe(const Step& step) {
  std::ostringstream out;
  switch (step.call) {
    case Call::kSetParameter: out << "setParameter(" << step.index << ", " << DescribeValue(step) << ")"; break;
    case Call::kBlock: out << "block"; break;
    case Call::kBlockWithProgramChange: out << "block with MIDI program change " << step.index << ", block"; break;
    case Call::kBlockWithController:
      out << "block with the controller of parameter " << step.index << " at " << step.value << ", block";
      break;
    case Call::kBlockWithNote: out << "block with a note on"; break;
    case Call::kPanelEdit: out << "panel edit of parameter " << step.index << " to " << step.value; break;
    case Call::kReadBetweenBlocks: out << "getParameter of each, no dispatcher call"; break;
    case Call::kSetParameterInCallback:
      out << "at the next " << CallbackName(step.callback) << ": setParameter(" << step.index << ", "
          << DescribeValue(step) << ")";
      break;
    case Call::kBlockInCallback: out << "at the next " << CallbackName(step.callback) << ": block"; break;
    case Call::kBlockWithProgramChangeInCallback:
      out << "at the next " << CallbackName(step.callback) << ": block with MIDI program change " << step.index
          << ", block";
      if (step.opcode != -1) out << ", " << DescribeCall(step);
      break;
    case Call::kBlockWithProgramChangeAndController:
      out << "block with MIDI program change " << step.index << " at frame " << step.frame
          << " and the controller of parameter " << step.argument << " at " << step.value << " at frame "
          << step.controller_frame
          << (step.controller_frame != step.frame ? "" : step.controller_first ? " before it" : " after it")
          << ", block";
      break;
    case Call::kDispatchInCallback:
      out << "at the next " << CallbackName(step.callback) << ": " << DescribeCall(step);
      break;
    case Call::kIdle: out << "effIdle"; break;
    case Call::kEditIdle: out << "effEditIdle"; break;
    case Call::kSetProgram: out << "effSetProgram(" << step.index << ")"; break;
    case Call::kGetBank: out << "effGetChunk(bank)"; break;
    case Call::kGetPreset: out << "effGetChunk(preset)"; break;
    case Call::kSetChunk: out << "effSetChunk(saved chunk " << step.index << ")"; break;
    case Call::kCopyProgram: out << "effCopyProgram(" << step.index << ")"; break;
    case Call::kSuspend: out << "effMainsChanged(0)"; break;
    case Call::kResume: out << "effMainsChanged(1)"; break;
  }
  return out.str();
}

std::string Describe(const std::vector<Step>& steps) {
  std::string text;
  for (std::size_t i = 0; i < steps.size(); ++i) text += "  " + std::to_string(i + 1) + ". " + Describe(steps[i]) + "\n";
  return text;
}

// One effect made in this program from the ".dat" beside it, as a host drives it.
class Instance {
 public:
  Instance() : effect_(std::make_unique<OvVst>(Host, failed_)) {
    if (failed_) return;
    e_ = effect_->getAeffect();
    e_->dispatcher(e_, effSetSampleRate, 0, 0, nullptr, 48000.0f);
    Dispatch(effSetBlockSize, 0, kBlock);
    outputs_.assign(static_cast<std::size_t>(std::max(e_->numOutputs, 1)), std::vector<float>(kBlock));
    inputs_.assign(static_cast<std::size_t>(std::max(e_->numInputs, 1)), std::vector<float>(kBlock));
    for (auto& channel : outputs_) out_.push_back(channel.data());
    for (auto& channel : inputs_) in_.push_back(channel.data());
  }
  bool Made() const { return !failed_; }

  VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr) {
    return e_->dispatcher(e_, opcode, index, value, ptr, 0.0f);
  }
  int Parameters() const { return e_->numParams; }
  int Programs() const { return e_->numPrograms; }
  void Set(int index, float value) { e_->setParameter(e_, index, value); }
  float Get(int index) { return e_->getParameter(e_, index); }
  void Block(std::optional<VstMidiEvent> event = std::nullopt) {
    Block(event ? std::vector{*event} : std::vector<VstMidiEvent>{});
  }
  void Block(const std::vector<VstMidiEvent>& events) {
    if (!events.empty()) {
      midi_.Set(events);
      Dispatch(effProcessEvents, 0, 0, midi_.Record());
    }
    e_->processReplacing(e_, in_.data(), out_.data(), kBlock);
  }
  std::vector<std::uint8_t> Chunk(bool preset) {
    void* data = nullptr;
    const VstIntPtr size = Dispatch(effGetChunk, preset ? 1 : 0, 0, &data);
    if (size <= 0 || data == nullptr) return {};
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    return {bytes, bytes + size};
  }
  void Restore(std::vector<std::uint8_t> chunk, bool preset) {
    Dispatch(effSetChunk, preset ? 1 : 0, static_cast<VstIntPtr>(chunk.size()), chunk.data());
  }
  // The document's value of the parameter in the current program, or null.
  generic_parameter* Document(int index) { return dynamic_cast<generic_parameter*>(ModuleOf(index)); }
  // The engine control of the parameter, or null.
  const ug_control* EngineControl(int index) {
    const CUG* module = ModuleOf(index);
    return module != nullptr ? dynamic_cast<const ug_control*>(module->GetEngineObject()) : nullptr;
  }
  // The main container's program, read with no dispatcher call.
  int DocumentProgram() { return Main().GetCurrentProgram(); }
  // The main container's module of that name, or null.
  CUG* Module(const std::string& name) {
    for (CUG* module : Main().Modules()) {
      if (module->GetName() == name) return module;
    }
    return nullptr;
  }
  // The parameters whose values the host sets (a meter's follows the sound).
  std::vector<int> Settable() {
    std::vector<int> settable;
    for (int i = 0; i < Parameters(); ++i) {
      const generic_parameter* parameter = Document(i);
      if (parameter != nullptr && !parameter->IsOutput() && parameter->CanBeAutomated()) settable.push_back(i);
    }
    return settable;
  }

 private:
  CContainer& Main() {
    auto* editor = static_cast<ov_vst_editor*>(effect_->getEditor());
    return *dynamic_cast<CContainer*>(editor->GetView().GetDocOb());
  }
  CUG* ModuleOf(int index) {
    char name[kVstMaxParamStrLen * 4] = {};
    Dispatch(effGetParamName, index, 0, name);
    return Module(name);
  }

  bool failed_ = false;
  std::unique_ptr<OvVst> effect_;
  AEffect* e_ = nullptr;
  std::vector<std::vector<float>> outputs_, inputs_;
  std::vector<float*> out_, in_;
  MidiEventsRecord midi_;
};

// What the host expects: per program, each parameter's value.
using Values = std::vector<std::vector<float>>;

struct Saved {
  std::vector<std::uint8_t> bytes;
  bool preset;
  Values values;  // a preset's: its one program in values[0]
};

// Parameters bound to MIDI controllers: the parameter and its controller.
struct Bound {
  int parameter;
  int controller;
};

// What a slider plays for a controller's value.
float ControllerValue(float value) { return value / 127.0f; }

class HostStateModel {
 public:
  HostStateModel(const Values& initial, const std::vector<int>& settable, const std::vector<Bound>& bound)
      : values_(initial), settable_(settable), bound_(bound) {}

  // Runs the steps on a new instance; the first disagreement, or nothing.
  std::optional<std::string> Run(const std::vector<Step>& steps, Instance& reader) {
    Instance effect;
    if (!effect.Made()) return "the effect was not made";
    effect.Dispatch(effMainsChanged, 0, 1);
    resumed_ = true;
    armed = {};
    std::optional<std::string> fault;
    for (std::size_t i = 0; i < steps.size() && !fault; ++i) {
      const Check check = Apply(steps[i], effect);
      if (check == Check::kNone) continue;
      // The checks' own calls are no host's: an armed call waits for the next step's.
      ArmedCallback waiting = std::exchange(armed, {});
      fault = CheckHostView(effect, check == Check::kAfterDispatch);
      armed = std::move(waiting);
      if (fault) fault = "after step " + std::to_string(i + 1) + ": " + *fault;
    }
    armed = {};
    if (!fault) fault = CheckEnd(effect, reader);
    return fault;
  }

 private:
  enum class Check { kNone, kAfterDispatch, kBetweenBlocks };

  // Runs the step on the effect and on the model; what to check after it.
  Check Apply(const Step& step, Instance& effect) {
    switch (step.call) {
      case Call::kSetParameter:
        SetParameter(step, effect);
        return Check::kNone;
      case Call::kBlock:
        effect.Block();
        return Check::kNone;
      case Call::kBlockWithController: {
        if (bound_.empty()) return Check::kNone;
        const Bound& bound = bound_[static_cast<std::size_t>(step.index) % bound_.size()];
        block_done = [this, bound, step] {
          if (resumed_) values_[Program()][static_cast<std::size_t>(bound.parameter)] = ControllerValue(step.value);
        };
        effect.Block(Midi(5, 0xB0, bound.controller, static_cast<int>(step.value)));
        RunBlockDone();
        effect.Block();
        return Check::kNone;
      }
      case Call::kBlockWithNote:
        // A meter then reads the sound, and the host hears of it at each catch-up.
        effect.Block(Midi(5, 0x90, 60, 100));
        return Check::kNone;
      case Call::kPanelEdit:
        // As the window thread edits: the host hears of it, and may answer with a call. The edit
        // is of the program the panel shows, which a change of the patch's own made inside the
        // call that found the parameter has not reached yet.
        if (generic_parameter* parameter = effect.Document(step.index)) {
          values_[static_cast<std::size_t>(effect.DocumentProgram())][static_cast<std::size_t>(step.index)] =
              step.value;
          parameter->SetValueNormalised(step.value);
        }
        return Check::kNone;
      case Call::kReadBetweenBlocks: return Check::kBetweenBlocks;
      case Call::kSetParameterInCallback:
        armed = {step.callback, [this, step, &effect] { SetParameter(step, effect); }};
        return Check::kNone;
      case Call::kBlockInCallback:
        armed = {step.callback, [&effect] { effect.Block(); }};
        return Check::kNone;
      case Call::kBlockWithProgramChange:
        PatchProgramChange(step.index, effect);
        return Check::kNone;
      case Call::kBlockWithProgramChangeInCallback:
        armed = {step.callback, [this, step, &effect] {
                   PatchProgramChange(step.index, effect);
                   if (step.opcode != -1) Dispatch(step, effect);
                 }};
        return Check::kNone;
      case Call::kBlockWithProgramChangeAndController:
        ProgramChangeAndController(step, effect);
        return Check::kNone;
      case Call::kDispatchInCallback:
        armed = {step.callback, [this, step, &effect] { Dispatch(step, effect); }};
        return Check::kNone;
      case Call::kIdle: effect.Dispatch(effIdle); return Check::kAfterDispatch;
      case Call::kEditIdle: effect.Dispatch(effEditIdle); return Check::kAfterDispatch;
      case Call::kSetProgram: {
        const Dispatching dispatching(*this);
        effect.Dispatch(effSetProgram, 0, step.index);
        program_ = step.index;
        return Check::kAfterDispatch;
      }
      case Call::kGetBank:
      case Call::kGetPreset: {
        const bool preset = step.call == Call::kGetPreset;
        saved_.push_back({effect.Chunk(preset), preset, preset ? Values{values_[Program()]} : values_});
        return Check::kAfterDispatch;
      }
      case Call::kSetChunk: {
        if (saved_.empty()) return Check::kNone;
        const Dispatching dispatching(*this);
        const Saved& chunk = saved_[static_cast<std::size_t>(step.index) % saved_.size()];
        effect.Restore(chunk.bytes, chunk.preset);
        if (chunk.preset) {
          values_[Program()] = chunk.values[0];
        } else {
          values_ = chunk.values;
        }
        return Check::kAfterDispatch;
      }
      case Call::kCopyProgram: {
        // Of the program the document holds, as the panel edit.
        const Dispatching dispatching(*this);
        effect.Dispatch(effCopyProgram, step.index);
        values_[static_cast<std::size_t>(step.index)] = values_[static_cast<std::size_t>(effect.DocumentProgram())];
        return Check::kAfterDispatch;
      }
      case Call::kSuspend:
        effect.Dispatch(effMainsChanged, 0, 0);
        resumed_ = false;
        return Check::kAfterDispatch;
      case Call::kResume:
        effect.Dispatch(effMainsChanged, 0, 1);
        resumed_ = true;
        return Check::kAfterDispatch;
    }
    return Check::kNone;
  }

  // The patch switches within the block after the one that brings the message.
  void PatchProgramChange(int program, Instance& effect) {
    block_done = [this, program] {
      if (resumed_) program_ = program;
    };
    effect.Block(Midi(5, 0xC0, program, 0));
    RunBlockDone();
    effect.Block();
  }

  // While a call that changes programs or values runs: the model sets what it expects after it, so a
  // host's program change inside it, which lands before or after the call's own, is not made.
  class Dispatching {
   public:
    explicit Dispatching(HostStateModel& model) : model_(model) { model_.dispatching_ = true; }
    ~Dispatching() { model_.dispatching_ = false; }
    Dispatching(const Dispatching&) = delete;
    Dispatching& operator=(const Dispatching&) = delete;

   private:
    HostStateModel& model_;
  };

  // A dispatcher call made in a callback's answer: a program change is the newest.
  void Dispatch(const Step& step, Instance& effect) {
    if (step.opcode == effGetChunk) {
      effect.Chunk(false);
      return;
    }
    if (step.opcode == effSetProgram) {
      if (dispatching_) return;
      program_ = step.argument;
    }
    effect.Dispatch(step.opcode, 0, step.argument);
  }

  // One list: a program change and a controller of a bound control, at their frames; the
  // controller is the new program's from the change's frame on, before or after it in the list
  // (hosts reorder the events of one frame).
  void ProgramChangeAndController(const Step& step, Instance& effect) {
    if (bound_.empty()) return;
    const Bound& bound = bound_[static_cast<std::size_t>(step.argument) % bound_.size()];
    const VstMidiEvent change = Midi(step.frame, 0xC0, step.index, 0);
    const VstMidiEvent controller = Midi(step.controller_frame, 0xB0, bound.controller, static_cast<int>(step.value));
    const bool controller_first =
        step.controller_frame < step.frame || (step.controller_frame == step.frame && step.controller_first);
    block_done = [this, bound, step] {
      if (!resumed_) return;
      if (step.controller_frame >= step.frame) program_ = step.index;
      values_[Program()][static_cast<std::size_t>(bound.parameter)] = ControllerValue(step.value);
      program_ = step.index;
    };
    effect.Block(controller_first ? std::vector{controller, change} : std::vector{change, controller});
    RunBlockDone();
    effect.Block();
  }

  // A host value, taken from the copy it is to equal at the moment it is set.
  void SetParameter(const Step& step, Instance& effect) {
    // The reads' own calls are no host's.
    ArmedCallback waiting = std::exchange(armed, {});
    float value = step.value;
    if (step.same == Same::kHostRead) value = effect.Get(step.index);
    if (const generic_parameter* stored = effect.Document(step.index); step.same == Same::kStored && stored) {
      value = stored->GetValueNormalised();
    }
    if (const ug_control* playing = effect.EngineControl(step.index); step.same == Same::kPlaying && playing) {
      value = playing->GetValueNormalised();
    }
    armed = std::move(waiting);
    effect.Set(step.index, value);
    values_[Program()][static_cast<std::size_t>(step.index)] = value;
  }

  std::size_t Program() const { return static_cast<std::size_t>(program_); }

  // Between blocks only getParameter is asked: a dispatched call would catch up first.
  std::optional<std::string> CheckHostView(Instance& effect, bool dispatched = true) {
    if (dispatched && effect.Dispatch(effGetProgram) != program_) {
      return "effGetProgram answers " + std::to_string(effect.Dispatch(effGetProgram)) + ", not " +
             std::to_string(program_);
    }
    for (const int i : settable_) {
      const float expected = values_[Program()][static_cast<std::size_t>(i)];
      if (effect.Get(i) != expected) {
        std::ostringstream out;
        out.precision(9);
        out << "getParameter(" << i << ") is " << effect.Get(i) << ", not " << expected << " (program " << program_
            << ")";
        return out.str();
      }
    }
    return std::nullopt;
  }

  // Without a window call, the engine hears every value of the current program within a few
  // blocks; then a bank chunk read into another instance holds every program's values.
  std::optional<std::string> CheckEnd(Instance& effect, Instance& reader) {
    if (!resumed_) effect.Dispatch(effMainsChanged, 0, 1);
    for (int block = 0; block < 4; ++block) effect.Block();
    for (const int i : settable_) {
      const ug_control* control = effect.EngineControl(i);
      if (control == nullptr) continue;
      const float expected = values_[Program()][static_cast<std::size_t>(i)];
      if (std::fabs(control->GetValueNormalised() - expected) > kEngineTolerance) {
        std::ostringstream out;
        out << "at the end the engine holds " << control->GetValueNormalised() << " for parameter " << i
            << ", not " << expected << " (program " << program_ << ")";
        return out.str();
      }
    }
    if (auto fault = CheckHostView(effect)) return "at the end: " + *fault;
    reader.Restore(effect.Chunk(false), false);
    for (int program = 0; program < effect.Programs(); ++program) {
      reader.Dispatch(effSetProgram, 0, program);
      for (const int i : settable_) {
        const float expected = values_[static_cast<std::size_t>(program)][static_cast<std::size_t>(i)];
        if (std::fabs(reader.Get(i) - expected) > kStoredTolerance) {
          std::ostringstream out;
          out.precision(9);
          out << "the final bank chunk restores " << reader.Get(i) << " for parameter " << i << " of program "
              << program << ", not " << expected;
          return out.str();
        }
      }
    }
    return std::nullopt;
  }

  Values values_;
  const std::vector<int>& settable_;
  const std::vector<Bound>& bound_;
  int program_ = 0;
  bool resumed_ = false;
  bool dispatching_ = false;
  std::vector<Saved> saved_;
};

// Host values on a grid that a host's editor steps through, and arbitrary ones.
float Value(std::mt19937& random) {
  if (random() % 2 == 0) return static_cast<float>(random() % 17) / 16.0f;
  return std::uniform_real_distribution<float>(0.0f, 1.0f)(random);
}

// A host value, at times one equal to what another copy holds when it is set.
Step HostValue(std::mt19937& random, Call call, int parameter) {
  Step step{call, parameter, Value(random)};
  constexpr Same kinds[] = {Same::kNone, Same::kNone, Same::kNone, Same::kHostRead, Same::kStored, Same::kPlaying};
  step.same = kinds[random() % std::size(kinds)];
  return step;
}

// A controller's value: the ends, the middle and any.
float ControllerStep(std::mt19937& random) {
  constexpr int values[] = {0, 64, 127};
  return static_cast<float>(random() % 2 == 0 ? values[random() % 3] : static_cast<int>(random() % 128));
}

std::vector<Step> Generate(std::mt19937& random, const std::vector<int>& settable, int programs) {
  const int length = 1 + static_cast<int>(random() % kMaxSteps);
  // A few parameters per sequence, so that a value meets the others' changes.
  const int chosen[] = {settable[random() % settable.size()], settable[random() % settable.size()],
                        settable[random() % settable.size()]};
  std::vector<Step> steps;
  for (int i = 0; i < length; ++i) {
    const int program = static_cast<int>(random() % programs);
    switch (random() % 34) {
      case 0: case 1: case 2: case 3: case 4: case 5:
        steps.push_back(HostValue(random, Call::kSetParameter, chosen[random() % 3]));
        break;
      case 6: case 7: case 8: steps.push_back({Call::kBlock}); break;
      case 9: steps.push_back({Call::kBlockWithProgramChange, program}); break;
      case 10: steps.push_back({Call::kIdle}); break;
      case 11: steps.push_back({Call::kEditIdle}); break;
      case 12: case 13: steps.push_back({Call::kSetProgram, program}); break;
      case 14: steps.push_back({Call::kGetBank}); break;
      case 15: steps.push_back({Call::kGetPreset}); break;
      case 16: steps.push_back({Call::kSetChunk, static_cast<int>(random() % 4)}); break;
      case 17: steps.push_back({Call::kCopyProgram, program}); break;
      case 18: steps.push_back({Call::kSuspend}); break;
      case 19: steps.push_back({Call::kResume}); break;
      case 20: case 21:
        steps.push_back({Call::kBlockWithController, static_cast<int>(random() % 3), ControllerStep(random)});
        break;
      case 22: steps.push_back({Call::kReadBetweenBlocks}); break;
      case 29: {
        Step step{Call::kBlockWithProgramChangeInCallback, program};
        step.callback = kReentrantCallbacks[random() % std::size(kReentrantCallbacks)];
        // As a host answers update display: the next block, then its idle (no program change of
        // its own, which the model could not place against the patch's).
        if (random() % 2 == 0) step.opcode = kCallsInCallbacks[random() % (std::size(kCallsInCallbacks) - 1)];
        steps.push_back(step);
        break;
      }
      case 26: steps.push_back({Call::kBlockWithNote}); break;
      case 30: case 31: {
        // The frames a General MIDI file gives (both at once) and any in the block.
        constexpr int frames[] = {0, 3, 5, 5, 40, 63};
        Step step{Call::kBlockWithProgramChangeAndController, program, ControllerStep(random)};
        step.argument = static_cast<int>(random() % 3);
        step.frame = frames[random() % std::size(frames)];
        step.controller_frame = frames[random() % std::size(frames)];
        step.controller_first = random() % 2 == 0;
        steps.push_back(step);
        break;
      }
      case 32: case 33: {
        Step step{Call::kDispatchInCallback};
        step.opcode = kCallsInCallbacks[random() % std::size(kCallsInCallbacks)];
        step.argument = program;
        // A host's program change inside a block would land before or after the patch's.
        const bool window = step.opcode == effSetProgram;
        step.callback = window ? kWindowCallbacks[random() % std::size(kWindowCallbacks)]
                               : kReentrantCallbacks[random() % std::size(kReentrantCallbacks)];
        steps.push_back(step);
        break;
      }
      case 27: case 28:
        // On the grid, which the document's volts keep exactly.
        steps.push_back({Call::kPanelEdit, chosen[random() % 3], static_cast<float>(random() % 17) / 16.0f});
        break;
      case 23: case 24: {
        Step step = HostValue(random, Call::kSetParameterInCallback, chosen[random() % 3]);
        step.callback = kReentrantCallbacks[random() % std::size(kReentrantCallbacks)];
        steps.push_back(step);
        break;
      }
      default: {
        Step step{Call::kBlockInCallback};
        step.callback = kReentrantCallbacks[random() % std::size(kReentrantCallbacks)];
        steps.push_back(step);
        break;
      }
    }
  }
  return steps;
}

unsigned EnvNumber(const char* name, unsigned fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? static_cast<unsigned>(std::strtoul(text, nullptr, 10)) : fallback;
}

// Each program's values as a new instance answers them.
Values InitialValues(Instance& effect) {
  Values values(static_cast<std::size_t>(effect.Programs()));
  for (int program = 0; program < effect.Programs(); ++program) {
    effect.Dispatch(effSetProgram, 0, program);
    for (int i = 0; i < effect.Parameters(); ++i) values[static_cast<std::size_t>(program)].push_back(effect.Get(i));
  }
  effect.Dispatch(effSetProgram, 0, 0);
  return values;
}

// Sequences that the generator finds only in long runs, checked first.
void RunModel(const char* project, const std::vector<std::uint8_t>& bytes, const std::vector<Bound>& bound = {},
              const std::vector<std::vector<Step>>& fixed = {}) {
  WriteBesideProgram(bytes);
  Instance reader;
  ASSERT_TRUE(reader.Made()) << project;
  ASSERT_GT(reader.Parameters(), 0) << project;
  ASSERT_GT(reader.Programs(), 1) << project;
  const std::vector<int> settable = reader.Settable();
  ASSERT_FALSE(settable.empty()) << project;
  const Values initial = InitialValues(reader);
  const unsigned seed = EnvNumber("OV_HOST_STATE_SEED", 68);
  const unsigned count = EnvNumber("OV_HOST_STATE_COUNT", 100);
  std::mt19937 random(seed);
  const auto fails = [&](const std::vector<Step>& steps) { return HostStateModel(initial, settable, bound).Run(steps, reader); };

  std::optional<std::vector<Step>> shortest;
  for (const std::vector<Step>& steps : fixed) {
    if (auto fault = fails(steps)) ADD_FAILURE() << project << ": " << *fault << "\n" << Describe(steps);
  }
  for (unsigned n = 0; n < count; ++n) {
    std::vector<Step> steps = Generate(random, settable, reader.Programs());
    if ((!shortest || steps.size() < shortest->size()) && fails(steps)) shortest = std::move(steps);
  }
  if (!shortest) return;
  // Shorter still: drop each step that the failure does not need.
  for (std::size_t at = shortest->size(); at-- > 0;) {
    std::vector<Step> shorter = *shortest;
    shorter.erase(shorter.begin() + static_cast<std::ptrdiff_t>(at));
    if (!shorter.empty() && fails(shorter)) *shortest = std::move(shorter);
  }
  ADD_FAILURE() << project << " (seed " << seed << "): " << *fails(*shortest) << "\n" << Describe(*shortest);
}

// An edit of the patch restarts the engine without a host call; the generator cannot make one.
void ExpectARestartKeepsWhatTheEngineTook() {
  SCOPED_TRACE("a restart of the engine");
  WriteBesideProgram(FileBytes(OV_DEMO_PROJECT));
  Instance effect;
  Instance reader;
  ASSERT_TRUE(effect.Made() && reader.Made());
  effect.Dispatch(effMainsChanged, 0, 1);
  const int cutoff = effect.Settable().front();
  effect.Set(cutoff, 0.8125f);
  effect.Block();  // the engine takes it
  CUG* wave = effect.Module("Wave");
  ASSERT_NE(wave, nullptr);
  wave->ToggleDisabled();  // each restarts the engine
  wave->ToggleDisabled();
  reader.Restore(effect.Chunk(false), false);
  EXPECT_EQ(reader.Get(cutoff), 0.8125f);
  EXPECT_EQ(effect.Get(cutoff), 0.8125f);
}

// What a parameter's notice does, once.
struct OnValueNotice : Notifiable {
  std::function<void()> action;
  void OnNotify(Notifier*, int code, void*) override {
    if (code == notify_code::kValueChanged && action) std::exchange(action, {})();
  }
};

// Pairs of the demo's settable parameters: the one whose notice a test answers, and the one the
// answer sets, which comes before it in host order or after it; none when the demo has too few.
std::vector<std::pair<int, int>> NoticePairs(Instance& reader) {
  const std::vector<int> settable = reader.Settable();
  if (settable.size() < 4) return {};
  return {{settable[3], settable[2]}, {settable[1], settable[0]}, {settable[1], settable[2]}};
}

// A host value set while the host chooses the current program again (as another thread sets it
// then: here inside another control's notice of the choice) stays in that program, before or
// after its own control hears of the choice.
TEST(HostStateModelTest, AHostValueSetWhileTheProgramIsChosenAgainStays) {
  WriteBesideProgram(FileBytes(OV_DEMO_PROJECT));
  Instance reader;
  ASSERT_TRUE(reader.Made());
  const std::vector<std::pair<int, int>> pairs = NoticePairs(reader);
  ASSERT_FALSE(pairs.empty());
  for (const auto& [during, set] : pairs) {
    Instance effect;
    ASSERT_TRUE(effect.Made());
    effect.Dispatch(effMainsChanged, 0, 1);
    effect.Dispatch(effSetProgram, 0, 2);
    effect.Block();
    OnValueNotice notice;
    notice.action = [&effect, set = set] { effect.Set(set, 0.34375f); };
    generic_parameter* other = effect.Document(during);
    ASSERT_NE(other, nullptr);
    other->AddListener(&notice);
    effect.Dispatch(effSetProgram, 0, 2);
    other->RemoveListener(&notice);
    for (int block = 0; block < 3; ++block) effect.Block();
    EXPECT_EQ(effect.Dispatch(effGetProgram), 2);
    EXPECT_EQ(effect.Get(set), 0.34375f) << "set during the notice of parameter " << during;
    reader.Restore(effect.Chunk(false), false);
    reader.Dispatch(effSetProgram, 0, 2);
    EXPECT_EQ(reader.Get(set), 0.34375f) << "set during the notice of parameter " << during;
  }
}

// A host value set after a block whose MIDI program change reaches the controls at the block's
// end, before the document follows the change (as another thread sets it while the window thread
// drains the waiting host values: here inside another parameter's notice in that drain), belongs
// to the program the patch changed to. One set before that block stays in the program left.
TEST(HostStateModelTest, AHostValueSetWhileThePatchsChangeWaitsIsTheChangesProgram) {
  WriteBesideProgram(FileBytes(OV_DEMO_PROJECT));
  Instance reader;
  ASSERT_TRUE(reader.Made());
  const std::vector<std::pair<int, int>> pairs = NoticePairs(reader);
  ASSERT_FALSE(pairs.empty());
  constexpr float kBefore = 0.15625f, kAfter = 0.34375f;
  for (const auto& [during, set] : pairs) {
    Instance effect;
    ASSERT_TRUE(effect.Made());
    effect.Dispatch(effMainsChanged, 0, 1);
    effect.Block();
    effect.Dispatch(effEditIdle);
    const auto left = static_cast<int>(effect.Dispatch(effGetProgram));
    const int changed = left == 2 ? 3 : 2;
    // Found first: the finding's dispatcher call would drain.
    generic_parameter* other = effect.Document(during);
    ASSERT_NE(other, nullptr);
    // Both wait for the drain, in this order.
    effect.Set(during, 0.40625f);
    effect.Set(set, kBefore);
    OnValueNotice notice;
    notice.action = [&effect, set = set, changed] {
      effect.Block(Midi(kBlock - 1, 0xC0, changed, 0));
      effect.Set(set, kAfter);
    };
    other->AddListener(&notice);
    effect.Dispatch(effEditIdle);
    other->RemoveListener(&notice);
    for (int block = 0; block < 3; ++block) {
      effect.Block();
      effect.Dispatch(effEditIdle);
    }
    EXPECT_EQ(effect.Dispatch(effGetProgram), changed);
    EXPECT_EQ(effect.Get(set), kAfter) << "set during the notice of parameter " << during;
    const ug_control* playing = effect.EngineControl(set);
    ASSERT_NE(playing, nullptr);
    EXPECT_NEAR(playing->GetValueNormalised(), kAfter, kEngineTolerance) << "the engine, parameter " << during << " noticed";
    reader.Restore(effect.Chunk(false), false);
    reader.Dispatch(effSetProgram, 0, changed);
    EXPECT_EQ(reader.Get(set), kAfter) << "set during the notice of parameter " << during;
    reader.Dispatch(effSetProgram, 0, left);
    EXPECT_EQ(reader.Get(set), kBefore) << "set before the change, parameter " << during << " noticed";
  }
}

// A host value after a block whose MIDI program change reaches the controls at the next block,
// then the host's choice of a program before that block, with or without an idle between. Set
// before the host's effSetProgram, the value is of the program the patch changed to; set in the
// host's answer to a notice of that call's catch-up, of the program the host chose in it. Either
// way the host reads what the engine plays and what the bank stores.
TEST(HostStateModelTest, AHostValueBeforeTheHostsChoiceOfAProgramIsThePatchsAndOneInsideItTheHosts) {
  WriteBesideProgram(FileBytes(OV_DEMO_PROJECT));
  Instance reader;
  ASSERT_TRUE(reader.Made());
  const std::vector<std::pair<int, int>> pairs = NoticePairs(reader);
  ASSERT_FALSE(pairs.empty());
  ASSERT_GE(reader.Programs(), 3);
  constexpr int kChanged = 1, kChosen = 2;
  constexpr float kSet = 0.34375f;
  for (const bool inside : {false, true}) {
    for (const bool idle_between : {false, true}) {
      for (const auto& [during, set] : pairs) {
        SCOPED_TRACE(testing::Message() << "parameter " << set << (inside ? ", set inside the call" : "")
                                        << (idle_between ? ", an idle before the block" : ""));
        Instance effect;
        ASSERT_TRUE(effect.Made());
        effect.Dispatch(effSetProgram, 0, kChosen);
        const float chosen_value = effect.Get(set);
        effect.Dispatch(effSetProgram, 0, 0);
        effect.Dispatch(effMainsChanged, 0, 1);
        effect.Block();
        effect.Dispatch(effEditIdle);
        const auto change_and_set = [&effect, set = set] {
          effect.Block(Midi(kBlock - 1, 0xC0, kChanged, 0));
          effect.Set(set, kSet);
        };
        OnValueNotice notice;
        generic_parameter* other = effect.Document(during);
        ASSERT_NE(other, nullptr);
        if (inside) {
          effect.Set(during, 0.40625f);
          notice.action = change_and_set;
          other->AddListener(&notice);
        } else {
          change_and_set();
        }
        effect.Dispatch(effSetProgram, 0, kChosen);
        other->RemoveListener(&notice);
        if (idle_between) effect.Dispatch(effEditIdle);
        for (int block = 0; block < 3; ++block) {
          effect.Block();
          effect.Dispatch(effEditIdle);
        }
        const float expected = inside ? kSet : chosen_value;
        EXPECT_EQ(effect.Dispatch(effGetProgram), kChosen);
        EXPECT_EQ(effect.Get(set), expected);
        const ug_control* playing = effect.EngineControl(set);
        ASSERT_NE(playing, nullptr);
        EXPECT_NEAR(playing->GetValueNormalised(), expected, kEngineTolerance) << "the engine";
        reader.Restore(effect.Chunk(false), false);
        reader.Dispatch(effSetProgram, 0, kChosen);
        EXPECT_EQ(reader.Get(set), expected) << "the program the host chose";
        if (!inside) {
          reader.Dispatch(effSetProgram, 0, kChanged);
          EXPECT_EQ(reader.Get(set), kSet) << "the program the patch changed to";
        }
      }
    }
  }
}

// In a project whose "Patch Select" hears of a program change before its controls, the host
// answers a control's notice of its own choice with a block that brings a MIDI program change of
// the patch's, then sends a controller of a control told after that block. The patch's change is
// the newer (the engine plays it and the document follows it), so the controller is of that
// program, not of the host's.
TEST(HostStateModelTest, AControllerAfterThePatchsChangeInsideTheHostsChoiceIsThePatchsProgram) {
  using outside_host::kBoundControls;
  WriteBesideProgram(outside_host::DriveProject(kBoundControls, kBoundControls, true, outside_host::SelectTold::kFirst));
  Instance reader;
  ASSERT_TRUE(reader.Made());
  constexpr int kChosen = 2, kPatchs = 3;
  // Told newest first: the last control first, its notice answered; the others after the block.
  const int answered = kBoundControls - 1;
  for (int bound = 0; bound < answered; ++bound) {
    SCOPED_TRACE(testing::Message() << "control " << bound);
    Instance effect;
    ASSERT_TRUE(effect.Made());
    effect.Dispatch(effMainsChanged, 0, 1);
    effect.Block();
    effect.Dispatch(effEditIdle);
    OnValueNotice notice;
    notice.action = [&effect] { effect.Block(Midi(3, 0xC0, kPatchs, 0)); };
    generic_parameter* told_first = effect.Document(answered);
    ASSERT_NE(told_first, nullptr);
    told_first->AddListener(&notice);
    effect.Dispatch(effSetProgram, 0, kChosen);
    told_first->RemoveListener(&notice);
    effect.Block(Midi(5, 0xB0, outside_host::kFirstController + bound, 127));
    for (int block = 0; block < 3; ++block) {
      effect.Block();
      effect.Dispatch(effEditIdle);
    }
    EXPECT_EQ(effect.Dispatch(effGetProgram), kPatchs);
    const ug_control* playing = effect.EngineControl(bound);
    ASSERT_NE(playing, nullptr);
    EXPECT_NEAR(playing->GetValueNormalised(), 1.0f, kEngineTolerance) << "the engine";
    EXPECT_EQ(effect.Get(bound), 1.0f);
    reader.Restore(effect.Chunk(false), false);
    reader.Dispatch(effSetProgram, 0, kPatchs);
    EXPECT_EQ(reader.Get(bound), 1.0f) << "the patch's program in the bank";
    reader.Dispatch(effSetProgram, 0, kChosen);
    EXPECT_EQ(reader.Get(bound), outside_host::InitialValue(bound, kChosen)) << "the host's program in the bank";
  }
}

// One test: each project is the ".dat" beside this program while its instances are made.
TEST(HostStateModelTest, TheEffectAgreesWithTheModelInEveryOrderOfCalls) {
  RunModel("the demo", FileBytes(OV_DEMO_PROJECT), {},
           {// The host leaves a program before the engine follows it there: the late switch to it
            // does not overwrite what the host reads of the program it chose since.
            {{Call::kSetProgram, 3}, {Call::kBlock}, {Call::kSetProgram, 0}},
            // The patch changes program and back with no dispatcher call: the host reads the
            // values of the program it is back in.
            {{Call::kBlockWithProgramChange, 2}, {Call::kBlockWithProgramChange, 0}},
            // The engine follows a host program change late, after the host has left that program
            // and a bank restore has stored it anew: the host still reads the program it is in.
            {{Call::kGetPreset}, {Call::kSetProgram, 1}, {Call::kGetBank}, {Call::kBlock}, {Call::kSetChunk, 0},
             {Call::kSetProgram, 3}, {Call::kSetChunk, 1}},
            // The patch comes back to the document's program: the host reads what it stores, exactly.
            {{Call::kSetProgram, 2}, {Call::kBlockWithProgramChange, 1}, {Call::kBlockWithProgramChange, 2}},
            // The patch changes program again while the document follows its last change (in the
            // host's answer to the news): the document follows the newer one too.
            {{Call::kBlockWithProgramChange, 1},
             {Call::kBlockWithProgramChangeInCallback, 2, 0.0f, Same::kNone, audioMasterUpdateDisplay},
             {Call::kIdle}},
            // A panel edit after the patch changed program inside the call that found the control:
            // the edit is of the program the panel shows; the host reads the patch's.
            {{Call::kBlockWithProgramChangeInCallback, 2, 0.0f, Same::kNone, audioMasterUpdateDisplay},
             {Call::kBlockWithProgramChange, 3}, {Call::kPanelEdit, 0, 0.875f}},
            // The host chooses the program the document holds in the call whose catch-up met a
            // newer change of the patch's own: the host's choice is newest.
            {{Call::kSetProgram, 0},
             {Call::kBlockWithProgramChangeInCallback, 3, 0.0f, Same::kNone, audioMasterUpdateDisplay},
             {Call::kBlockWithProgramChange, 2}, {Call::kSetProgram, 2}},
            // A copy into the program the patch plays while the document shows another: the engine
            // plays the copy.
            {{Call::kBlockWithProgramChangeInCallback, 1, 0.0f, Same::kNone, audioMasterUpdateDisplay},
             {Call::kBlockWithProgramChange, 2}, {Call::kCopyProgram, 1}},
            // A preset restored over a host value that equals what the program stores to a float's
            // last bit: the restore is newer.
            {{Call::kSetProgram, 2}, {Call::kGetPreset}, {Call::kResume}, {Call::kSetParameter, 0, 0.0f, Same::kPlaying},
             {Call::kBlockWithNote}, {Call::kSetChunk, 0}},
            // A host value that picks the volts the engine plays reads as set, not as those volts' float.
            {{Call::kBlockWithProgramChange, 2}, {Call::kSetParameter, 0, 0.0f, Same::kPlaying},
             {Call::kSetParameter, 0, 0.5625f}},
            // The host answers the news of the patch's change with the next block, which brings
            // another, and an idle that follows it: the outer change does not undo the newer one.
            {{Call::kBlockWithProgramChange, 2},
             {Call::kBlockWithProgramChangeInCallback, 1, 0.0f, Same::kNone, audioMasterUpdateDisplay, effEditIdle},
             {Call::kIdle}, {Call::kSetParameter, 0, 0.8125f}, {Call::kBlock}},
            // The engine takes a host value equal to the volts it plays: the program stores the
            // value as set, and a reload of the program reads it back so.
            {{Call::kBlockWithProgramChange, 2}, {Call::kSetParameter, 0, 0.0f, Same::kPlaying}, {Call::kBlock},
             {Call::kSetProgram, 2}},
            // The catch-up's notice of the patch's change is answered by a change back and an idle,
            // whose catch-up stores the take the outer one had not reached: the host reads the take.
            {{Call::kBlockWithProgramChangeInCallback, 0, 0.0f, Same::kNone, audioMasterUpdateDisplay, effEditIdle},
             {Call::kSetParameter, 3, 0.671875f}, {Call::kBlockWithProgramChange, 1}, {Call::kEditIdle}}});
  // The first three sliders on controllers, relayed by a "MIDI Automator".
  std::unique_ptr<Project> hundred = HundredControlsProject();
  std::vector<Bound> bound;
  const std::vector<generic_parameter*> parameters = hundred->Main().CollectParameters();
  for (int index = 0; index < 3; ++index) {
    bound.push_back({index, 20 + index});
    parameters[static_cast<std::size_t>(index)]->SetMidiController(20 + index);
  }
  hundred->ConnectToOutside(hundred->Add("MIDI Automator").GetPlug("MIDI In"));
  // The patch's echo of its program changes reaches the host, whose answer is a call of its own.
  for (CUG* module : hundred->Main().Modules()) {
    if (module->GetName() == "Patch Select") hundred->ConnectToOutside(module->GetPlug("MIDI Out"));
  }
  RunModel("a hundred controls", hundred->Bytes(), bound,
           {// A host value between a restore of more controls than the ring holds and a program
            // change of the patch's MIDI: it stays with its program.
            {{Call::kGetPreset}, {Call::kSetProgram, 31}, {Call::kSetChunk, 0}, {Call::kSetParameter, 46, 0.9375f},
             {Call::kBlockWithProgramChange, 61}},
            // A host value in the block the engine follows the host's program change in (the
            // patch relays it): the document takes it, and a copy of the program made then holds it.
            {{Call::kSetProgram, 36}, {Call::kBlock}, {Call::kSetParameter, 82, 0.90625f}, {Call::kCopyProgram, 4}},
            // A controller's value again, which the engine plays already.
            {{Call::kBlockWithController, 1, 20.0f}, {Call::kIdle}, {Call::kBlockWithController, 1, 20.0f}},
            // The host answers the news of the patch's change with a program change of its own: it
            // reads the program it chose at once.
            {{Call::kDispatchInCallback, 0, 0.0f, Same::kNone, audioMasterUpdateDisplay, effSetProgram, 0},
             {Call::kBlockWithProgramChange, 12}, {Call::kIdle}},
            // A host's program change that reaches the engine after the patch's newer one (behind the
            // notices of a restore): the patch's stays.
            {{Call::kGetBank}, {Call::kSetChunk, 0}, {Call::kSetProgram, 34}, {Call::kBlockWithProgramChange, 19}},
            // A controller from a program change's frame on in one list (later, at the same frame
            // before or after it in the list, late in the block) is the new program's; one at an
            // earlier frame the old one's.
            {{Call::kBlockWithProgramChangeAndController, 4, 127.0f, Same::kNone, -1, -1, 0, 3, 5}, {Call::kIdle}},
            {{Call::kBlockWithProgramChangeAndController, 4, 127.0f, Same::kNone, -1, -1, 1, 5, 5}, {Call::kGetBank}},
            {{Call::kBlockWithProgramChangeAndController, 9, 0.0f, Same::kNone, -1, -1, 2, 40, 63}, {Call::kIdle}},
            {{Call::kBlockWithProgramChangeAndController, 9, 0.0f, Same::kNone, -1, -1, 0, 63, 5}, {Call::kIdle}},
            {{Call::kBlockWithProgramChangeAndController, 4, 127.0f, Same::kNone, -1, -1, 0, 5, 5, true},
             {Call::kIdle}},
            {{Call::kBlockWithProgramChangeAndController, 9, 0.0f, Same::kNone, -1, -1, 1, 0, 0, true},
             {Call::kGetBank}},
            // A host value the engine takes while it still plays that value (the restore that
            // stored another is on its way): the document stores it all the same.
            {{Call::kGetPreset}, {Call::kBlockWithProgramChange, 23}, {Call::kSetChunk, 0},
             {Call::kSetParameter, 87, 0.0f}, {Call::kBlockWithProgramChange, 44}},
            // A controller of the host's program, whose relay waits behind a restore's notices,
            // before the patch's change later in the block: the host's program's.
            {{Call::kGetPreset}, {Call::kSetChunk, 1}, {Call::kSetProgram, 32},
             {Call::kBlockWithProgramChangeAndController, 42, 0.0f, Same::kNone, -1, -1, 0, 40, 5}},
            // The patch's change to the program its engine holds, while the host's choice of another
            // waits behind a restore's notices: the patch's is newer.
            {{Call::kGetBank}, {Call::kSetChunk, 0}, {Call::kSetProgram, 56},
             {Call::kBlockWithProgramChangeAndController, 0, 64.0f, Same::kNone, -1, -1, 0, 5, 0}},
            // The same in the host's answer to the news of a change: a block, then an idle.
            {{Call::kBlockWithProgramChange, 9},
             {Call::kBlockWithProgramChangeInCallback, 1, 0.0f, Same::kNone, audioMasterUpdateDisplay, effEditIdle},
             {Call::kIdle}, {Call::kSetParameter, 3, 0.9375f}, {Call::kBlock}, {Call::kIdle}},
            // A restore whose catch-up's notice is answered by a block with another change of the
            // patch's: the restore lands in the program the patch plays when the call returns.
            {{Call::kGetPreset}, {Call::kBlockWithProgramChange, 38},
             {Call::kBlockWithProgramChangeInCallback, 46, 0.0f, Same::kNone, audioMasterUpdateDisplay},
             {Call::kSetChunk, 0}},
            // A host value equal to what the control plays, set while the patch's change waits to
            // reach the control: the value is the new program's, not a repeat.
            {{Call::kBlockWithProgramChange, 8},
             {Call::kSetParameterInCallback, 51, 0.0f, Same::kPlaying, audioMasterProcessEvents},
             {Call::kBlockWithProgramChange, 0}},
            {{Call::kGetPreset},
             {Call::kBlockWithProgramChangeInCallback, 55, 0.0f, Same::kNone, audioMasterUpdateDisplay},
             {Call::kBlockWithProgramChangeAndController, 4, 88.0f, Same::kNone, -1, -1, 1, 63, 0},
             {Call::kSetChunk, 0}}});
  // A "Patch Select" that hears of a program choice before the controls do.
  std::vector<Bound> drive_bound;
  for (int index = 0; index < outside_host::kBoundControls; ++index) {
    drive_bound.push_back({index, outside_host::kFirstController + index});
  }
  RunModel("the patch select told first", outside_host::DriveProject(8, 8, true, outside_host::SelectTold::kFirst),
           drive_bound);
  ExpectARestartKeepsWhatTheEngineTook();
}

}  // namespace
}  // namespace effect_test
