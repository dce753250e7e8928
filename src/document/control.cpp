#include "document/control.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "base/utility.h"
#include "document/container.h"
#include "document/document_version.h"
#include "document/line.h"
#include "document/parameter_cug_xtra2.h"
#include "document/plug.h"
#include "engine/engine_container.h"
#include "engine/ov_audio_master.h"
#include "engine/ug_control.h"
#include "platform/archive/archive.h"
#include "platform/os/numbers.h"

static_assert(ug_control::kPrograms == CControl::kPatchCount);

const platform::archive::ClassRecord CControl::kClassRecord = platform::archive::ClassRecord::For<CControl>("CControl", 1);

namespace {

constexpr const char* kIgnoreProgramChange = "Ignore Program Change";
constexpr const char* kMidiControllerId = "MIDI Controller ID";
constexpr const char* kMidiNrpn = "MIDI NRPN";

constexpr int kFirstVersionWithValues = 19;
constexpr int kFirstVersionWithId = 84;
constexpr int kFirstVersionWithHint = 61;

// A stored value count cannot be more values than the bytes that are left.
void RequireValues(platform::archive::Archive& ar, std::uint32_t count, std::size_t size) {
  ar.Require(static_cast<std::size_t>(count) * size);
}

// Reads count values: those of programs inside the store are kept, the rest are passed over.
template <class Value>
void ReadInto(platform::archive::Archive& ar, std::uint32_t count, ProgramNumbers<Value>& store) {
  RequireValues(ar, count, sizeof(Value));
  for (std::uint32_t i = 0; i < count; ++i) {
    const Value value = ar.Read<Value>();
    if (i < store.Size()) store.Store(static_cast<int>(i), value);
  }
}

template <class Value>
void WriteAll(platform::archive::Archive& ar, const ProgramNumbers<Value>& store) {
  ar.Write(static_cast<std::uint32_t>(store.Size()));
  for (int program = 0; program < static_cast<int>(store.Size()); ++program) ar.Write(store.Load(program));
}

}  // namespace

CControl::CControl(Module_Info* type) : CUG(type) {
  PlaceOnPanel({0, 0, 10, 10});
  SetDatatype(kDouble);
  AddParameter(parameter_cug_xtra2::Text(
      "Hint", [this](const std::string& hint) { SetHint(hint); }, [this] { return GetHint(); }, false, ""));
}

CControl::~CControl() = default;

// ---- Reading

void CControl::Serialize(platform::archive::Archive& ar) {
  const int version = GetDocumentVersion();
  CUG::Serialize(ar);
  if (version >= kFirstVersionWithValues) {
    if (version >= kFirstVersionWithId) {
      std::int32_t id = m_parameterId;
      ar.Field(id);
      m_parameterId = id;
    }
    if (ar.IsLoading()) {
      ReadValues(ar);
    } else {
      WriteValues(ar);
    }
  }
  FieldRect(ar, PanelRect());
  if (version >= kFirstVersionWithHint) ar.Text(m_hint);
}

void CControl::ReadValues(platform::archive::Archive& ar) {
  const std::uint32_t count = ar.Read<std::uint32_t>();
  switch (m_dataType) {
    case kInteger: ReadInto(ar, count, m_intValues); break;
    case kText: {
      // The array's own count; it always ends up one text per program.
      const std::uint32_t texts = ar.ReadCount();
      std::vector<std::string> read(kPatchCount);
      for (std::uint32_t i = 0; i < texts; ++i) {
        std::string text = ar.ReadText();
        if (i < read.size()) read[i] = std::move(text);
      }
      for (int program = 0; program < kPatchCount; ++program) StoreText(program, read[static_cast<std::size_t>(program)]);
      break;
    }
    case kDouble: ReadInto(ar, count, m_doubleValues); break;
    default: break;
  }
  m_singleValueLoaded = count == 1;
}

void CControl::WriteValues(platform::archive::Archive& ar) {
  switch (m_dataType) {
    case kInteger: WriteAll(ar, m_intValues); break;
    case kText: {
      const auto size = static_cast<std::uint32_t>(m_textValues.Size());
      ar.Write(size);
      ar.WriteCount(size);
      for (int program = 0; program < static_cast<int>(size); ++program) ar.WriteText(m_textValues.Get(program));
      break;
    }
    case kDouble: WriteAll(ar, m_doubleValues); break;
    default:
      ar.Write(std::uint32_t{0});
      break;
  }
}

void CControl::OnLoaded() {
  CUG::OnLoaded();
  if (m_singleValueLoaded) CopyPatchToRange(0, 1, kPatchCount - 1);
  PublishLiveProgram();
}

// ---- Document object and module

void CControl::SetName(const std::string& name) {
  CUG::SetName(name);
  OnAppearanceChanged();
}

void CControl::OnAppearanceChanged() {
  if (CContainer* parent = GetParent()) parent->Notify(notify_code::kPlugsChanged, static_cast<CDocOb*>(this));
  UpdateDisplay();
}

int CControl::GetAppearance() const {
  const CPlug2* plug = GetPlug("Appearance");
  return plug != nullptr ? StringToInt(plug->GetValue(), 10) : 0;
}

std::unique_ptr<ug_base> CControl::CreateEngineObject() {
  std::unique_ptr<ug_base> object = CUG::CreateEngineObject();
  PublishLiveProgram();
  PostUiNotify(ug_control::kReloadQuietly, 0);
  return object;
}

void CControl::OnPlugValueChanged(CPlug2* plug) {
  CUG::OnPlugValueChanged(plug);
  PublishLiveProgram();  // "Ignore Program Change" decides it
  const std::string name = plug->GetName();
  if (name == "Appearance" || name == "Show Readout" || name == "Show Title On Panel") {
    OnAppearanceChanged();
  } else if (name == kMidiControllerId) {
    generic_parameter::Notify(notify_code::kControllerChanged);
  } else if (name == kMidiNrpn) {
    generic_parameter::Notify(notify_code::kNrpnChanged);
  }
}

CPlug2* CControl::AdoptedPlug(const CLine2& line) const {
  CPlug2* from = line.GetFromPlug();
  CPlug2* to = line.GetToPlug();
  if (from == nullptr || to == nullptr || from->GetOwner() != this) return nullptr;
  if (from->GetLineCount() != 1 || from->GetDataType() == PT_MIDI) return nullptr;
  const CPlug2* declaring = to->GetDeclaringPlug();
  return declaring != nullptr && declaring != from ? to : nullptr;
}

void CControl::OnLineAdded(CLine2* line) {
  CPlug2* to = AdoptedPlug(*line);
  if (to == nullptr) return;
  const CPlug2* declaring = to->GetDeclaringPlug();
  SetName(to->GetName());
  m_hint.clear();
  ApplyPlugRange(declaring->GetRange());
  SetFileExtension(declaring->GetFileExtension());
  UpdateDisplay();
  const std::string value = to->GetValue();
  if (!value.empty()) SetAllPatchesValueText(value);
  if ((declaring->GetFlags() & document_plug_flags::kStopsProgramChange) != 0) {
    if (CPlug2* ignore = GetPlug(kIgnoreProgramChange)) {
      ignore->SetValueText("1");
      // A feature plug with lines passes its text on only when read: the setting holds now.
      ignore->PushValueToFeature(false);
    }
  }
}

void CControl::OnLineRemoved(CPlug2* plug) {
  if (plug->GetDirection() != DR_IN && plug->GetLineCount() == 0) CUG::OnLineRemoved(plug);
}

void CControl::OnProgramChange(int) {
  // A take of the engine's waiting for the refresh is the program's newest value: the host hears
  // of the program with it, not with the value it replaces, told as newer than the take.
  StoreEngineTakes();
  // A choice of the document's own of the program the control still holds (the change it ends,
  // made inside the host's answer to that change's news, never reached the control) is newer
  // than the patch's change all the same.
  const CContainer* parent = GetParent();
  if (parent != nullptr && parent->GetFollowedProgramStamp() == 0 && m_liveProgram.load() == GetCurrentPatch()) {
    ChooseLiveProgramAgain();
  } else {
    PublishLiveProgram();
  }
  if (GetPatchCount() > 1) OnValueChanged(false);
}

void CControl::Refresh() {
  if (!StoreEngineTakes()) return;
  SetDocumentModified();
  NotifyValueChangedByPatch();
}

bool CControl::StoreEngineTakes() {
  auto* control = dynamic_cast<ug_control*>(GetEngineObject());
  if (control == nullptr) return false;
  // The type's own mapping of the normalised value, as the host's value takes it, into the
  // program the engine held: a float number of the engine's would not read back exactly. A
  // take older than the program's value (a host value or edit made since) loses.
  control->TakeValues([this](int program, StampedValue taken) {
    if (!InStores(program)) return;
    m_storingTakenProgram = program;
    m_incomingStamp = taken.stamp;
    SetValueNormalised(taken.value);
    m_incomingStamp = 0;
    m_storingTakenProgram = -1;
  });
  return true;
}

void CControl::SetValueNormalisedStamped(float normalised, std::uint64_t stamp) {
  m_incomingStamp = stamp;
  SetValueNormalised(normalised);
  m_incomingStamp = 0;
}

bool CControl::PatchPlaysAnotherProgram() const {
  // Between the container's program change and this control's hearing of it (a refresh run in
  // the host's answer to the change's first notice), the value read is of a program the control
  // does not hold yet: the host hears of it when the control does.
  if (m_liveProgram.load(std::memory_order_seq_cst) != GetCurrentPatch()) return true;
  const auto* control = dynamic_cast<const ug_control*>(GetEngineObject());
  return control != nullptr && control->LeftDocumentProgram();
}

bool CControl::TellsProgramBeforeEngine() const {
  const CContainer* parent = GetParent();
  const auto* control = dynamic_cast<const ug_control*>(GetEngineObject());
  return parent != nullptr && parent->GetFollowedProgramStamp() != 0 && control != nullptr &&
         control->AwaitsDocumentProgram();
}

std::uint64_t CControl::GetValueStamp(int program) const {
  return m_stamps[static_cast<std::size_t>(ResolveEngineProgram(program))].load(std::memory_order_acquire);
}

std::uint64_t CControl::GetChangeStamp() const {
  const int live = GetCurrentPatch();
  const std::uint64_t value = InStores(live) ? m_stamps[static_cast<std::size_t>(live)].load() : 0;
  return std::max(value, m_liveProgramStamp.load(std::memory_order_seq_cst));
}

bool CControl::AcceptStore(int program, bool equal) {
  // An equal value of the control's own changes nothing; one made elsewhere (a host value, an
  // engine take) becomes the newest even so, since a copy it did not reach may play another.
  if (equal && m_incomingStamp == 0) return false;
  auto& held = m_stamps[static_cast<std::size_t>(program)];
  const std::uint64_t stamp = m_incomingStamp != 0 ? m_incomingStamp : NextValueStamp();
  if (stamp <= held.load(std::memory_order_relaxed)) return false;
  held.store(stamp, std::memory_order_release);
  if (!equal) return true;
  if (program == GetCurrentPatch() && m_storingTakenProgram < 0) SendValueToEngine();
  ReloadWhereTheEngineHolds(program, program);
  return false;
}

// ---- Values

void CControl::OnValueChanged(bool toEngine) {
  // What the engine took it has already; Refresh tells of it once.
  if (m_storingTakenProgram >= 0) return;
  if (toEngine) {
    NotifyValueChanged();
    SendValueToEngine();
  } else {
    NotifyValueChangedByPatch();
  }
}

void CControl::UpdateDisplay() { OnValueChanged(false); }

void CControl::SendValueToEngine() {
  if (dynamic_cast<ug_control*>(GetEngineObject()) == nullptr) return;
  PublishLiveProgram();
  PostUiNotify(ug_control::kUserChangedValue, 0);
}

void CControl::PublishLiveProgram() {
  const int live = GetCurrentPatch();
  const bool same = m_liveProgram.exchange(live, std::memory_order_seq_cst) == live;
  // Following a program the patch changed to itself, the change is as old as the patch's: a
  // host value set since is newer, and so is the patch's next change, which may have come already.
  // Also where the control holds that program still (it never heard of a change the followed one
  // superseded): what it held meanwhile is older.
  const CContainer* parent = GetParent();
  const std::uint64_t engine_change = parent != nullptr ? parent->GetFollowedProgramStamp() : 0;
  if (engine_change > m_liveProgramStamp.load(std::memory_order_seq_cst)) {
    m_liveProgramStamp.store(engine_change, std::memory_order_seq_cst);
    return;
  }
  if (same) return;
  const auto* control = dynamic_cast<const ug_control*>(GetEngineObject());
  const EngineContainer* target = control != nullptr ? control->GetProgramChangeTarget() : nullptr;
  const std::uint64_t sent = target != nullptr ? target->GetProgramSentStamp() : 0;
  const bool followed = control != nullptr && control->GetValueProgram() == live &&
                        sent > m_liveProgramStamp.load(std::memory_order_seq_cst);
  m_liveProgramStamp.store(followed ? sent : ProgramChoiceStamp(), std::memory_order_seq_cst);
}

void CControl::ChooseLiveProgramAgain() {
  // A change of the patch's that this control has seen since the choice began stays newer.
  const std::uint64_t choice = ProgramChoiceStamp();
  if (choice > m_liveProgramStamp.load(std::memory_order_seq_cst)) m_liveProgramStamp.store(choice, std::memory_order_seq_cst);
}

std::uint64_t CControl::ProgramChoiceStamp() const {
  const CContainer* parent = GetParent();
  return parent != nullptr ? parent->ProgramChoiceStampOrNow() : NextValueStamp();
}

const std::atomic<std::uint64_t>* CControl::EngineBlockCount() const {
  const ug_base* engine = GetEngineObject();
  const OvAudioMaster* master = engine != nullptr ? engine->GetAudioMaster() : nullptr;
  return master != nullptr ? &master->GetBlocksBegun() : nullptr;
}

void CControl::StoreText(int program, const std::string& text) {
  m_textValues.Set(program, text, EngineBlockCount());
}

void CControl::SetDatatype(int dataType) {
  m_dataType = dataType;
  switch (dataType) {
    case kInteger: m_intValues.Make(); break;
    case kText:
      m_textValues.Make(EngineBlockCount());
      SetAllPatchesValueText("");
      break;
    case kDouble: m_doubleValues.Make(); break;
    default: break;
  }
}

int CControl::GetPatchCount() const {
  const CPlug2* ignore = GetPlug(kIgnoreProgramChange);
  return ignore == nullptr || ignore->GetValueText() == "1" ? 1 : kPatchCount;
}

int CControl::GetCurrentPatch() const {
  const CContainer* parent = GetParent();
  return GetPatchCount() > 1 && parent != nullptr ? parent->GetCurrentProgram() : 0;
}

int CControl::ResolveProgram(int program) const {
  if (program >= 0) return program;
  return m_storingTakenProgram >= 0 ? m_storingTakenProgram : GetCurrentPatch();
}

int CControl::ResolveEngineProgram(int program) const {
  if (program < 0) program = m_liveProgram.load(std::memory_order_seq_cst);
  return InStores(program) ? program : 0;
}

void CControl::SetPatchIntValue(int program, int value) {
  program = ResolveProgram(program);
  if (!m_intValues.Has(program) || !AcceptStore(program, m_intValues.Load(program) == value)) return;
  m_intValues.Store(program, value);
  OnStoredInto(program, program);
  SetDocumentModified();
}

void CControl::SetPatchFloatValue(int program, double value) {
  program = ResolveProgram(program);
  if (!m_doubleValues.Has(program) || !AcceptStore(program, m_doubleValues.Load(program) == value)) return;
  m_doubleValues.Store(program, value);
  OnStoredInto(program, program);
  SetDocumentModified();
}

void CControl::SetPatchValueText(int program, const std::string& text) {
  program = ResolveProgram(program);
  if (!InStores(program)) return;
  switch (m_dataType) {
    case kInteger: SetPatchIntValue(program, platform::os::ParseInt(text, 10)); break;
    case kText: {
      if (!m_textValues.Has(program) || !AcceptStore(program, m_textValues.Get(program) == text)) return;
      StoreText(program, text);
      OnStoredInto(program, program);
      SetDocumentModified();
      break;
    }
    case kDouble:
    case kFloat: SetPatchFloatValue(program, platform::os::ParseDouble(text)); break;
    default: break;
  }
}

void CControl::RestorePatchValueText(int program, const std::string& text) {
  m_incomingStamp = NextValueStamp();
  SetPatchValueText(program, text);
  m_incomingStamp = 0;
  // An equal value told nobody: the host may read one on its way, which lost.
  if (ResolveProgram(program) == GetCurrentPatch()) NotifyValueChangedByPatch();
}

int CControl::GetPatchIntValue(int program) const { return m_intValues.Load(ResolveProgram(program)); }

double CControl::GetPatchFloatValue(int program) const { return m_doubleValues.Load(ResolveProgram(program)); }

std::int32_t CControl::LoadPatchIntValue(int program) const { return m_intValues.Load(ResolveEngineProgram(program)); }

double CControl::LoadPatchFloatValue(int program) const {
  return m_doubleValues.Load(ResolveEngineProgram(program));
}

void CControl::CopyPatchText(int program, std::string& out) const {
  m_textValues.CopyTo(ResolveEngineProgram(program), out);
}

std::string CControl::GetPatchValueText(int program) const {
  program = ResolveProgram(program);
  if (!InStores(program)) program = 0;
  switch (m_dataType) {
    case kInteger: return platform::os::FormatInt(m_intValues.Load(program));
    case kText: return m_textValues.Get(program);
    case kDouble:
    case kFloat: return FloatValueText(m_doubleValues.Load(program));
    default: return "UnSupported Datatype";
  }
}

std::string CControl::FloatValueText(double value) {
  // Shown as the float it becomes in the engine: 12.345 is 12.35 there.
  const auto shown = static_cast<float>(value);
  const int decimals = shown < 1.0f ? 3 : shown < 100.0f ? 2 : 1;
  return platform::os::FormatFixed(shown, decimals);
}

std::string CControl::GetPatchStoredText(int program) const {
  if (m_dataType != kDouble && m_dataType != kFloat) return GetPatchValueText(program);
  program = ResolveProgram(program);
  return platform::os::FormatExact(m_doubleValues.Load(InStores(program) ? program : 0));
}

std::size_t CControl::GetLongestPatchText() const {
  std::size_t longest = 0;
  for (int program = 0; program < static_cast<int>(m_textValues.Size()); ++program) {
    longest = std::max(longest, m_textValues.Get(program).size());
  }
  return longest;
}

void CControl::StorePatchValueText(int program, const std::string& text) {
  switch (m_dataType) {
    case kInteger: m_intValues.Store(program, platform::os::ParseInt(text, 10)); break;
    case kText:
      if (!m_textValues.Has(program)) throw std::invalid_argument("program outside the texts");
      StoreText(program, text);
      break;
    case kDouble: m_doubleValues.Store(program, platform::os::ParseDouble(text)); break;
    default: break;
  }
}

void CControl::SetAllPatchesValueText(const std::string& text) {
  SetPatchValueText(0, text);
  CopyPatchToRange(0, 1, kPatchCount - 1);
}

void CControl::CopyPatchToRange(int source, int first, int last) {
  if (!InStores(source)) return;
  first = std::max(first, 0);
  last = std::min(last, kPatchCount - 1);
  // False when the data type keeps no such store.
  const auto copy = [&](auto& store) {
    if (!store.IsMade()) return false;
    const auto value = store.Load(source);
    for (int program = first; program <= last; ++program) store.Store(program, value);
    return true;
  };
  bool copied = false;
  switch (m_dataType) {
    case kInteger: copied = copy(m_intValues); break;
    case kText:
      if (m_textValues.IsMade()) {
        const std::string text = m_textValues.Get(source);
        for (int program = first; program <= last; ++program) {
          if (m_textValues.Get(program) != text) StoreText(program, text);
        }
        copied = true;
      }
      break;
    case kDouble:
    case kFloat: copied = copy(m_doubleValues); break;
    default: break;
  }
  if (!copied) return;
  const std::uint64_t stamp = NextValueStamp();
  for (int program = first; program <= last; ++program) m_stamps[static_cast<std::size_t>(program)].store(stamp);
  OnStoredInto(first, last);
}

void CControl::OnStoredInto(int first, int last) {
  const int live = GetCurrentPatch();
  if (live >= first && live <= last) OnValueChanged(true);
  ReloadWhereTheEngineHolds(first, last);
}

void CControl::ReloadWhereTheEngineHolds(int first, int last) {
  const int live = GetCurrentPatch();
  const auto* control = dynamic_cast<const ug_control*>(GetEngineObject());
  const int held = control != nullptr ? control->GetValueProgram() : live;
  if (held != live && held >= first && held <= last && m_storingTakenProgram < 0) {
    PostUiNotify(ug_control::kReloadIfHeld, held);
  }
}

void CControl::CopyPatchToRange(int first, int last) { CopyPatchToRange(GetCurrentPatch(), first, last); }

void CControl::SetHint(const std::string& hint) { m_hint = hint; }

// ---- MIDI automation settings, kept in the module's plugs

int CControl::NumberInPlug(const char* plugName) const {
  const CPlug2* plug = GetPlug(plugName);
  return plug != nullptr ? platform::os::ParseInt(plug->GetValueText(), 10) : -1;
}

void CControl::WriteNumberToPlug(const char* plugName, int number, int code) {
  CPlug2* plug = GetPlug(plugName);
  if (plug == nullptr) return;
  plug->SetValueText(platform::os::FormatInt(number));
  generic_parameter::Notify(code);
}

int CControl::GetMidiController() const { return NumberInPlug(kMidiControllerId); }
int CControl::GetMidiNrpn() const { return NumberInPlug(kMidiNrpn); }
void CControl::SetMidiController(int controller) {
  WriteNumberToPlug(kMidiControllerId, controller, notify_code::kControllerChanged);
}
void CControl::SetMidiNrpn(int nrpn) { WriteNumberToPlug(kMidiNrpn, nrpn, notify_code::kNrpnChanged); }
