#include "engine/ug_control.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>

#include "engine/connector.h"
#include "engine/engine_container.h"
#include "engine/midi_buffers.h"
#include "engine/midi_controller_list.h"
#include "engine/module_document.h"
#include "engine/ov_audio_master.h"

namespace {

constexpr const char* kChannelList = "All=-1,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16";
constexpr int kChannelFlags = 0x103;
constexpr int kMidiPlugFlags = 0x100;
constexpr int kControllerIdFlags = 0x1;

// Numbers outside the list are none: as 16 bits they could wrap onto a real controller.
short ListedController(int controller) {
  return controller < midi_controllers::kNone || controller >= midi_controllers::kCount
             ? static_cast<short>(midi_controllers::kNone)
             : static_cast<short>(controller);
}

short HeldToShort(int value) { return static_cast<short>(std::clamp(value, -32768, 32767)); }

}  // namespace

ug_control::ug_control() { SetProcessRoutine(&ug_control::SleepRoutine); }

ug_control::~ug_control() {
  if (controller_link_.lists != nullptr) controller_link_.lists->Unfile(*this);
}

void ug_control::Open() {
  ug_base::Open();
  if (const ModuleDocument* document = GetDocument()) host_value_ = document->GetHostValueCell();
  RegisterController();
}

void ug_control::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  // The module reads neither the channel nor the MIDI plugs: the container's MIDI automation
  // wiring connects them only to place the control in the sort order.
  declarations.emplace_back(&unused_channel_, "Channel", DR_IN, PT_ENUM, "-1", kChannelList, kChannelFlags,
                            "MIDI Channel");
  declarations.emplace_back(&NullMidiInput(), "MIDI In", DR_IN, PT_MIDI, "0", "", kMidiPlugFlags,
                            "Use this to automate the control from a MIDI sequence");
  declarations.emplace_back(&NullMidiOutput(), "MIDI Out", DR_OUT, PT_MIDI, "", "", kMidiPlugFlags,
                            "Sends MIDI controller messages when control is changed");
  declarations.emplace_back(&controller_, "MIDI Controller ID", DR_PARAMETER, PT_ENUM, "-1",
                            std::string(midi_controllers::kListText), kControllerIdFlags,
                            "Sets which MIDI controller this sends/responds to");
  declarations.emplace_back(&ignore_program_change_, "Ignore Program Change", DR_PARAMETER, PT_BOOL, "0", "", 0,
                            "Prevents this control responding to patch changes from 'Patch Select' module");
  declarations.emplace_back(&nrpn_, "MIDI NRPN", DR_PARAMETER, PT_ENUM, "0", "range 0,16255", 0,
                            "Used with Controller 99 and 101 to provide user definable controllers");
}

bool ug_control::LeftDocumentProgram() const {
  const ModuleDocument* document = GetDocument();
  const EngineContainer* target = GetProgramChangeTarget();
  if (document == nullptr || target == nullptr || target->GetProgramSentStamp() <= document->GetLiveProgramStamp()) {
    return false;
  }
  if (document->GetEngineProgram(-1) == value_program_.load(std::memory_order_relaxed)) return false;
  // The patch's newest change, on its way here, goes back to the document's program: a value of
  // it is the document's to store now.
  return !AwaitsDocumentProgram();
}

bool ug_control::HostValueLeavesDocumentProgram() const {
  // Read before the held program: a change handled since has loaded its program already.
  const bool awaits = AwaitsProgramChange();
  if (!awaits) return LeftDocumentProgram();
  const ModuleDocument* document = GetDocument();
  const EngineContainer* target = GetProgramChangeTarget();
  if (document == nullptr || target == nullptr || target->GetProgramSentStamp() <= document->GetLiveProgramStamp()) {
    return false;
  }
  return !AwaitsDocumentProgram();
}

bool ug_control::AwaitsDocumentProgram() const {
  const ModuleDocument* document = GetDocument();
  return AwaitsProgramChange() && document != nullptr &&
         document->GetEngineProgram(awaited_program_.load(std::memory_order_relaxed)) == document->GetEngineProgram(-1);
}

void ug_control::HandleUiNotify(int code, int value) {
  Resume();
  // A notice of the document's program, which the patch has left since: the document keeps that
  // program's value for when the control comes back to it.
  if ((code == kUserChangedValue || code == kReloadQuietly) && LeftDocumentProgram()) return;
  switch (code) {
    case kUserChangedValue:
      LoadProgramValue(-1, true);
      if (EngineContainer* target = GetProgramChangeTarget()) {
        target->SendToAutomationOutput(GetSampleClock(), GetControllerId(), GetNrpn(), GetValueNormalised());
      }
      break;
    case kReloadQuietly:
      LoadProgramValue(-1, false);
      break;
    case kReloadIfHeld:
      if (value != value_program_.load(std::memory_order_relaxed)) break;
      LoadProgramValue(value, false);
      // The host reads the patch's program while the document shows another.
      if (LeftDocumentProgram()) PublishToHost(held_);
      break;
    case kControllerIdChanged:
      controller_ = ListedController(value);
      RegisterController();
      break;
    case kNrpnChanged:
      nrpn_ = HeldToShort(value);
      break;
    default:
      ug_base::HandleUiNotify(code, value);
      break;
  }
}

void ug_control::HandleEvent(ug_event& event) {
  switch (event.type) {
    case UET_PROG_CHANGE:
      HandleProgramChange(-1, event.param1);
      // A newer change scheduled since still waits.
      if (awaited_change_.load(std::memory_order_relaxed) <= event.time) {
        awaited_change_.store(kNoChangeAwaited, std::memory_order_release);
      }
      break;
    case UET_CONTROLLER: {
      const int held = value_program_.load(std::memory_order_relaxed);
      const int program = event.param3 > 0 ? std::min(event.param3 - 1, kPrograms - 1) : held;
      const StampedValue offered{event.stamp, std::bit_cast<float>(event.param2)};
      // No number is no value, for the control nor for the document's take.
      if (!std::isfinite(offered.value) || offered.stamp <= NewestStamp(program)) break;
      if (taken_[static_cast<std::size_t>(program)].StoreIfNewer(offered)) {
        const std::uint64_t mark = std::uint64_t{1} << (program % 64);
        taking_[static_cast<std::size_t>(program / 64)].fetch_or(mark, std::memory_order_release);
        // The document stores the take at its refresh, also where the control declines the value
        // (it plays that already) and asks for none itself.
        RequestGuiUpdate();
      }
      // A value of another program is kept for it: the control loads it with that program.
      if (program != held) break;
      held_ = offered;
      // A value the control declines leaves what it played: the host reads that.
      PublishToHost({offered.stamp, SetValueNormalised(offered.value) ? offered.value : DeclinedNormalised(offered.value)});
      break;
    }
    default:
      ug_base::HandleEvent(event);
      break;
  }
}

void ug_control::HandlePlugState(sample_clock, connector& from, state_type) {
  if (Feeds(from, kMidiControllerId)) {
    RegisterController();
  }
}

void ug_control::HandleProgramChange(int, int program) {
  if (!ignore_program_change_) LoadProgramValue(program, false);
}

void ug_control::ScheduleProgramChange(sample_clock time, int program) {
  awaited_program_.store(program, std::memory_order_relaxed);
  awaited_change_.store(time, std::memory_order_release);
  ug_base::ScheduleProgramChange(time, program);
}

void ug_control::LoadProgramValue(int program, bool announce) {
  const ModuleDocument* document = GetDocument();
  const int loaded = std::clamp(document != nullptr ? document->GetEngineProgram(program) : 0, 0, kPrograms - 1);
  const bool same = loaded == value_program_.load(std::memory_order_relaxed);
  // The value of the program left, which may be stamped after the change (a controller before
  // the change's frame, relayed after it): the load is newer.
  const std::uint64_t left = same ? 0 : held_.stamp;
  // Read before the document's value: a take the window thread has cleared is whole there.
  const StampedValue taken = taken_[static_cast<std::size_t>(loaded)].Load();
  value_program_.store(loaded, std::memory_order_release);
  LoadPatchValue(program, announce);
  const std::uint64_t stored = document != nullptr ? document->GetValueStamp(loaded) : 0;
  // The held program's newest value may be newer than the document's too.
  const StampedValue own = same ? held_ : StampedValue{};
  // A take wins a tie: the document storing it may hold its stamp already, not yet its value.
  const bool takes = taken.stamp != 0 && taken.stamp >= stored && taken.stamp >= own.stamp;
  const StampedValue& kept = takes ? taken : own;
  const bool keeps = takes || own.stamp > stored;
  if (keeps) {
    SetValueNormalised(kept.value);
    held_ = kept;
  } else {
    held_ = {stored, GetStoredNormalised(loaded)};
  }
  const EngineContainer* target = GetProgramChangeTarget();
  const std::uint64_t sent = target != nullptr ? target->GetProgramSentStamp() : 0;
  const std::uint64_t chosen = document != nullptr ? document->GetLiveProgramStamp() : 0;
  // The host reads the program chosen last: the patch's own (also one back to the document's
  // program, after the host read the one the patch left), or else the document's. A relayed
  // change the engine follows late, to a program the document has left since, the host does not
  // read: the engine follows the document's newer choice next. Another program's load is shown
  // even where the document followed first: its notice may have lost to the value replaced here.
  const bool patch_chose = sent > chosen;
  const bool host_reads = document == nullptr || patch_chose || document->GetEngineProgram(-1) == loaded;
  load_stamp_ = std::max({chosen, sent, left});
  if (host_reads && (keeps || !same)) PublishToHost(held_);
}

std::uint64_t ug_control::NewestStamp(int program) const {
  const ModuleDocument* document = GetDocument();
  std::uint64_t newest = taken_[static_cast<std::size_t>(program)].Load().stamp;
  if (document != nullptr) newest = std::max(newest, document->GetValueStamp(program));
  if (program == value_program_.load(std::memory_order_relaxed)) newest = std::max(newest, held_.stamp);
  return newest;
}

void ug_control::PublishToHost(StampedValue playing) const {
  if (host_value_ != nullptr) host_value_->StoreIfNewer({std::max(playing.stamp, load_stamp_), playing.value}, true);
}

void ug_control::LoadPatchValue(int, bool) {}

bool ug_control::SetValueNormalised(float) { return false; }

void ug_control::QueueValueNormalised(sample_clock time, int controller, float normalised) {
  QueueValue(time, controller, {NextValueStamp(), normalised});
}

void ug_control::QueueHostValue(sample_clock time, StampedValue value) { QueueValue(time, GetControllerId(), value); }

void ug_control::QueueValue(sample_clock time, int controller, StampedValue value) {
  OvAudioMaster* master = GetAudioMaster();
  if (master == nullptr) return;
  const ModuleDocument* document = GetDocument();
  const EngineContainer* target = GetProgramChangeTarget();
  const bool chosen = document != nullptr && target != nullptr &&
                      document->GetLiveProgramStamp() > target->ProgramSentStampFor(time);
  // A change the patch made at or before the value's time and the control has not applied yet is
  // the value's program, also where the control handles the value first.
  const bool follows = target != nullptr && !chosen && !ignore_program_change_;
  const int scheduled = follows ? target->ScheduledProgramFor(time) : -1;
  ug_event* event = master->NewEvent(time, UET_CONTROLLER, controller, std::bit_cast<int>(value.value));
  // 0: the program held when the event is handled, after the patch's program changes before it.
  event->param3 = chosen ? document->GetEngineProgram(-1) + 1 : 0;
  if (scheduled >= 0) event->param3 = (document != nullptr ? document->GetEngineProgram(scheduled) : scheduled) + 1;
  event->stamp = value.stamp;
  AddEvent(event, true);
}

std::string ug_control::GetValueText() const { return {}; }

float ug_control::GetValueNormalised() const { return 0.0f; }

float ug_control::GetStoredNormalised(int) const { return GetValueNormalised(); }

float ug_control::DeclinedNormalised(float) const { return GetValueNormalised(); }

void ug_control::RegisterController() {
  if (EngineContainer* target = GetProgramChangeTarget()) target->RefileController(*this);
}

void ug_control::SetControllerId(int controller) {
  controller_ = ListedController(controller);
  if (UPlug* id = GetPlug(kMidiControllerId)) id->SetValueFromText(std::to_string(controller_));
}

void ug_control::SetNrpn(int nrpn) { nrpn_ = HeldToShort(nrpn); }
