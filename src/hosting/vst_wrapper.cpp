/*
 * Loads a VST 2 plug-in, passes the host's calls to it and answers the requests it sends back.
 * Window-side calls go through Call, which marks the thread for its duration; the audio-side calls
 * go to the plug-in directly, inside an AudioCall made by the processing host. handleHostCallback
 * reads these thread-local marks to decide whether a request may reach the owner or the processing
 * host at once. Requests to the owner from elsewhere are mostly left as bits in marks_, which the
 * owner collects with TakeMarks. Load must succeed before the plug-in's own data can be read, and
 * the owner must outlive the wrapper, whose destructor still calls it through Unload.
 */
#include "hosting/vst_wrapper.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <utility>

#include "base/utility.h"
#include "hosting/vst_host_app.h"
#include "platform/os/messages.h"
#include "platform/vst/vst_text.h"

namespace {

// The wrapper whose window-thread call, or whose owner's processing call, this thread is in.
thread_local const VST_Wrapper* t_window_call = nullptr;
thread_local const VST_Wrapper* t_audio_call = nullptr;
// Set and restored together with t_audio_call, so it may be used without a null check once
// t_audio_call is known to name the wrapper.
thread_local VST_ProcessingHost* t_processing_host = nullptr;

// The routing list is made while the library loads, before any plug-in can call back.
[[maybe_unused]] const VST_Wrapper_List& kRoutingList = VST_Wrapper_List::instance();

// Buffers handed to plug-ins are larger than the text taken from them, so that a plug-in writing
// past the nominal size hits memory of ours.
constexpr std::size_t kTextBufferSize = 256;

// The largest editor width or height taken from a plug-in.
constexpr std::intptr_t kMaxEditorExtent = 8192;

// A width or height of 0 or less counts as 20 (as no rect does), a larger one than the most as
// the most.
int HeldEditorExtent(std::intptr_t extent) {
  return extent <= 0 ? 20 : static_cast<int>(std::min(extent, kMaxEditorExtent));
}

// Puts back the former value rather than null, because calls nest: Load holds a scope while its
// own Call opens another, and the plug-in can call the host in the middle of a call, which may
// lead to a further Call.
class WindowCallScope {
 public:
  explicit WindowCallScope(const VST_Wrapper* wrapper) : previous_(t_window_call) { t_window_call = wrapper; }
  ~WindowCallScope() { t_window_call = previous_; }
  WindowCallScope(const WindowCallScope&) = delete;
  WindowCallScope& operator=(const WindowCallScope&) = delete;

 private:
  const VST_Wrapper* previous_;
};

int Bounded(std::int32_t count, int most) { return std::clamp(count, 0, most); }

// The library's file name without folder and extension.
std::string FileTitle(std::string_view path) {
  const std::size_t slash = path.find_last_of("\\/");
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.find_last_of('.');
  // A dot in first place is part of the name, not the start of an extension: "C:\fx\Echo.dll"
  // gives "Echo", while ".dll" stays ".dll".
  return std::string(dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot));
}

std::string LoadMessage(const ov::vst::LoadError& error) {
  switch (error.failure()) {
    case ov::vst::LoadFailure::library:
      return "Can't load VST Plugin(" + error.detail() + "). (" + error.path() + ").";
    case ov::vst::LoadFailure::entryPoint:
      return "Can't open VST Plugin. (Plugin Entrypoint call failed). (" + error.path() + ").";
    case ov::vst::LoadFailure::notAnEffect:
      break;
  }
  return "Can't open VST Plugin. (not a vst plugin). (" + error.path() + ").";
}

}  // namespace

// Covers the processing host's calls into the plug-in on this thread. While it lives, time
// requests and MIDI from this wrapper's plug-in go to host; the previous pair is kept so that one
// such call can sit inside another.
VST_Wrapper::AudioCall::AudioCall(const VST_Wrapper& wrapper, VST_ProcessingHost& host)
    : previous_wrapper_(t_audio_call), previous_host_(t_processing_host) {
  t_audio_call = &wrapper;
  t_processing_host = &host;
}

VST_Wrapper::AudioCall::~AudioCall() {
  t_audio_call = previous_wrapper_;
  t_processing_host = previous_host_;
}

VST_Wrapper::VST_Wrapper(VST_HostApp* owner) : owner_(owner) {}

VST_Wrapper::~VST_Wrapper() { Unload(); }

// Returns 0 on success and 1 after telling the user why it failed. The scope is opened before load
// because a plug-in may already call the host from its entry point.
int VST_Wrapper::Load(const std::string& path) {
  WindowCallScope scope(this);
  try {
    load(path);
  } catch (const ov::vst::LoadError& error) {
    platform::os::ShowMessage(LoadMessage(error));
    return 1;
  }
  // Every channel it declares gets a buffer: more than that many would be no plug-in's.
  if (GetDeclaredInputs() > kMaxCount || GetDeclaredOutputs() > kMaxCount) {
    unload();
    platform::os::ShowMessage("Can't open VST Plugin. (too many audio channels). (" + path + ").");
    return 1;
  }
  Call(effOpen);
  program_names_.clear();
  // Names are read after effOpen, and with selecting on, so programs that cannot be asked by index
  // are stepped through here, once, instead of during later refreshes.
  ReadProgramNames(true);
  return 0;
}

void VST_Wrapper::Unload() {
  if (!IsLoaded()) return;
  // Cancelled here without condition, since CloseOpenEditor leaves idling on while needs_idle_ is
  // set. The editor is closed next, while there is still a plug-in to receive effEditClose.
  owner_->CancelIdle();
  if (editor_open_) CloseOpenEditor();
  WindowCallScope scope(this);
  unload();
}

// An exception from the plug-in ends here and reads as 0, so callers cannot tell it from a plug-in
// that answered 0.
std::intptr_t VST_Wrapper::Call(std::int32_t opcode, std::int32_t index, std::intptr_t value,
                                void* ptr, float opt) {
  WindowCallScope scope(this);
  try {
    return dispatch(opcode, index, value, ptr, opt);
  } catch (...) {
    return 0;
  }
}

// Compares the uncapped declared counts, because the plug-in may use one pointer per channel it
// declares, whatever GetNumInputs and GetNumOutputs report. They are read afresh for each block,
// as a plug-in can change them while it runs.
bool VST_Wrapper::Holds(std::span<float*> inputs, std::span<float*> outputs) const {
  return static_cast<std::size_t>(GetDeclaredInputs()) <= inputs.size() &&
         static_cast<std::size_t>(GetDeclaredOutputs()) <= outputs.size();
}

// False means the plug-in was not called and the outputs are untouched. True means it was called,
// even if it threw partway, so the outputs may then be incomplete.
bool VST_Wrapper::RunReplacing(std::span<float*> inputs, std::span<float*> outputs, int frames) noexcept {
  if (!Holds(inputs, outputs)) return false;
  try {
    processReplacing(inputs.data(), outputs.data(), frames);
  } catch (...) {
  }
  return true;
}

// The plug-in adds to what the outputs already hold, so the caller must clear them first if it
// wants the plug-in's signal alone.
bool VST_Wrapper::RunAccumulating(std::span<float*> inputs, std::span<float*> outputs, int frames) noexcept {
  if (!Holds(inputs, outputs)) return false;
  try {
    process(inputs.data(), outputs.data(), frames);
  } catch (...) {
  }
  return true;
}

void VST_Wrapper::SendEvents(VstEvents* events) noexcept {
  try {
    // Uses dispatch rather than Call: Call would mark this thread as being in a window call, and a
    // request made by the plug-in meanwhile would go straight to the owner instead of into marks_.
    dispatch(effProcessEvents, 0, 0, events);
  } catch (...) {
  }
}

void VST_Wrapper::SetParameterValue(int index, float value) noexcept {
  // NaN and infinities are dropped, leaving the parameter at its current value.
  if (!std::isfinite(value)) return;
  try {
    setParameter(index, value);
  } catch (...) {
  }
}

float VST_Wrapper::GetParameterValue(int index) noexcept {
  try {
    return getParameter(index);
  } catch (...) {
    return 0.0f;
  }
}

std::string VST_Wrapper::ReadText(std::int32_t opcode, std::int32_t index, std::intptr_t value,
                                  std::size_t maxLength) {
  // Zeroed beforehand, so a plug-in that writes nothing yields an empty string. The length is also
  // held to 255, one less than the buffer.
  std::array<char, kTextBufferSize> buffer{};
  Call(opcode, index, value, buffer.data());
  return std::string(buffer.data(), strnlen(buffer.data(), std::min(maxLength, buffer.size() - 1)));
}

// Fetches a name without changing the current program. False, with name left as it was, for
// version 1 or lower and for an answer other than 1; ReadProgramNames then takes its slower way.
bool VST_Wrapper::ReadIndexedName(int program, int version, std::string& name) {
  std::array<char, kTextBufferSize> buffer{};
  if (version <= 1 || Call(effGetProgramNameIndexed, program, -1, buffer.data()) != 1) return false;
  name.assign(buffer.data(), strnlen(buffer.data(), kProgramNameLength));
  return true;
}

// With selecting, a program without an indexed name is made current to read its name. Without it,
// such a program gets a fresh name only if it is the current one; the others keep what was stored,
// and entries added by the resize stay empty.
void VST_Wrapper::ReadProgramNames(bool selecting) {
  if (!IsLoaded() || reading_names_) return;
  // Blocks re-entry: selecting a program can make the plug-in report a display change, and an
  // owner that refreshed the names in reply would resize the list while name still refers into it.
  reading_names_ = true;
  const int count = GetNumPrograms();
  const int current = GetProgram();
  const int version = GetVstVersion();
  program_names_.resize(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    std::string& name = program_names_[static_cast<std::size_t>(i)];
    if (ReadIndexedName(i, version, name)) continue;
    if (selecting) Call(effSetProgram, 0, i);
    if (selecting || i == current) name = GetProgramName();
  }
  // Undoes the selections made in the loop.
  if (selecting) Call(effSetProgram, 0, current);
  reading_names_ = false;
}

void VST_Wrapper::RefreshProgramNames() { ReadProgramNames(false); }

void VST_Wrapper::SetSampleRate(float rate) { Call(effSetSampleRate, 0, 0, nullptr, rate); }
void VST_Wrapper::SetBlockSize(int size) {
  // Stored before the call, so a plug-in that asks for the block size while handling
  // effSetBlockSize already gets the new one.
  block_size_.store(size);
  Call(effSetBlockSize, 0, size);
}
void VST_Wrapper::Resume() { Call(effMainsChanged, 0, 1); }
std::intptr_t VST_Wrapper::Suspend() { return Call(effMainsChanged, 0, 0); }

int VST_Wrapper::GetNumInputs() const { return IsLoaded() ? Bounded(effect()->numInputs, kMaxChannels) : 0; }
int VST_Wrapper::GetNumOutputs() const { return IsLoaded() ? Bounded(effect()->numOutputs, kMaxChannels) : 0; }
// Negative counts become 0 but large ones are not capped, unlike in GetNumInputs: Load and Holds
// need what the plug-in itself goes by.
int VST_Wrapper::GetDeclaredInputs() const { return IsLoaded() ? std::max(effect()->numInputs, 0) : 0; }
int VST_Wrapper::GetDeclaredOutputs() const { return IsLoaded() ? std::max(effect()->numOutputs, 0) : 0; }
int VST_Wrapper::GetNumPrograms() const { return IsLoaded() ? Bounded(effect()->numPrograms, kMaxCount) : 0; }
int VST_Wrapper::GetFlags() const { return IsLoaded() ? effect()->flags : 0; }
bool VST_Wrapper::CanReplacing() const { return (GetFlags() & effFlagsCanReplacing) != 0; }
std::int32_t VST_Wrapper::GetUniqueId() const { return IsLoaded() ? effect()->uniqueID : 0; }
std::int32_t VST_Wrapper::GetVersion() const { return IsLoaded() ? effect()->version : 0; }

std::intptr_t VST_Wrapper::SetProgram(int program) { return Call(effSetProgram, 0, program); }
int VST_Wrapper::GetProgram() { return static_cast<int>(Call(effGetProgram)); }

std::string VST_Wrapper::GetProgramName() { return ReadText(effGetProgramName, 0, 0, kProgramNameLength); }

void VST_Wrapper::SetProgramName(const std::string& name) {
  // Keeps the stored list in step, as GetStoredProgramName answers from it without asking the
  // plug-in.
  if (!program_names_.empty()) {
    const int current = GetProgram();
    // A current program outside the names counted at load changes no stored name.
    if (current >= 0 && current < GetStoredProgramCount()) program_names_[static_cast<std::size_t>(current)] = name;
  }
  std::array<char, kTextBufferSize> buffer{};
  copyVstString(buffer.data(), name, kProgramNameLength);
  Call(effSetProgramName, 0, 0, buffer.data());
}

std::string VST_Wrapper::GetStoredProgramName(int program) const {
  if (program < 0 || program >= GetStoredProgramCount()) return {};
  return program_names_[static_cast<std::size_t>(program)];
}

int VST_Wrapper::GetVstVersion() { return static_cast<int>(Call(effGetVstVersion)); }

std::string VST_Wrapper::GetEffectName() {
  if (!IsLoaded()) return {};
  // Version 1 plug-ins are not asked; they, and later ones that answer with an empty name, go by
  // their file name.
  if (GetVstVersion() > 1) {
    std::string name = ReadText(effGetEffectName, 0, 0, kEffectNameLength);
    if (!name.empty()) return name;
  }
  return FileTitle(GetPath());
}

int VST_Wrapper::GetParameterCount() {
  if (!IsLoaded()) return 0;
  // Two names override the declared count. GetEffectName can fall back to the file name, so for a
  // plug-in that gives no name of its own the library's file name decides.
  const std::string name = GetEffectName();
  if (name == "GakStoar Delta") return 1000;
  if (name == "SampleTank") return 0;
  return Bounded(effect()->numParams, kMaxCount);
}

std::string VST_Wrapper::GetParameterName(int index) {
  const std::string text = ReadText(effGetParamName, index, 0, kParameterTextLength);
  std::size_t length = 0;
  while (length < text.size() && length < kParameterNameLength &&
         static_cast<unsigned char>(text[length]) < 0x80) {
    ++length;
  }
  return text.substr(0, length);
}

std::string VST_Wrapper::GetParameterDisplay(int index) {
  return ReadText(effGetParamDisplay, index, 0, kParameterTextLength);
}

std::string VST_Wrapper::GetParameterLabel(int index) {
  return ReadText(effGetParamLabel, index, 0, kParameterTextLength);
}

bool VST_Wrapper::CanBeAutomated(int index) { return Call(effCanBeAutomated, index) == 1; }

bool VST_Wrapper::CanDo(std::string_view text) {
  if (!IsLoaded()) return false;
  // Plug-ins with this id count as sending MIDI without being asked.
  if (text == "sendVstMidiEvent" && GetUniqueId() == MakeFourCharCode("RNBW")) return true;
  std::array<char, kTextBufferSize> buffer{};
  copyVstString(buffer.data(), text, kProgramNameLength);
  return Call(effCanDo, 0, 0, buffer.data()) == 1;
}

std::intptr_t VST_Wrapper::SetChunk(const void* data, int size, bool isPreset) {
  return Call(effSetChunk, isPreset ? 1 : 0, size, const_cast<void*>(data));
}

// Returns a positive size with a non-null pointer, or 0 with null, not a mixture. The memory
// belongs to the plug-in and must not be freed by the caller.
int VST_Wrapper::GetChunk(void** data, bool isPreset) {
  *data = nullptr;
  const std::intptr_t size = Call(effGetChunk, isPreset ? 1 : 0, 0, data);
  if (size <= 0 || size > INT32_MAX || *data == nullptr) {
    *data = nullptr;
    return 0;
  }
  return static_cast<int>(size);
}

std::intptr_t VST_Wrapper::CopyProgram(int destination) { return Call(effCopyProgram, destination); }

Rect VST_Wrapper::GetEditorRect() {
  ERect* rect = nullptr;
  Call(effEditGetRect, 0, 0, &rect);
  if (rect == nullptr) return {0, 0, 20, 20};
  // Keeps the plug-in's top left corner and rebuilds the far edges from the held size: left 10 and
  // right 10 give a width of 20, so right becomes 30.
  return {rect->left, rect->top, rect->left + HeldEditorExtent(rect->right - rect->left),
          rect->top + HeldEditorExtent(rect->bottom - rect->top)};
}

VST_Wrapper::EditorId VST_Wrapper::OpenEditor(void* window, EditorResizer resizer) {
  if (!IsLoaded()) return 0;
  // The answer says nothing: editors of common plug-in frameworks answer 0 once their window is
  // made, and hosts ignore it.
  Call(effEditOpen, 0, 0, window);
  owner_->RequestIdle();
  // Set after effEditOpen, so a resize request made while the editor is opening for the first time
  // is answered with 0.
  editor_open_ = true;
  editor_resizer_ = std::move(resizer);
  // Counts up with each opening, so the id of an earlier editor does not match a later one; 0 is
  // the answer when no plug-in is loaded.
  return ++editor_id_;
}

void VST_Wrapper::CloseEditor(EditorId editor) {
  if (IsEditorOpen(editor)) CloseOpenEditor();
}

void VST_Wrapper::CloseOpenEditor() {
  // State is cleared before effEditClose goes out, so a size request the plug-in makes while
  // closing no longer reaches the resizer. Idling goes on if the plug-in asked for it on its own
  // account.
  editor_open_ = false;
  editor_resizer_ = nullptr;
  if (!needs_idle_.load()) owner_->CancelIdle();
  Call(effEditClose);
}

void VST_Wrapper::SetEditorTop() { Call(effEditTop); }
void VST_Wrapper::SetEditorSleep() { Call(effEditSleep); }

bool VST_Wrapper::Idle() {
  if (editor_open_) Call(effEditIdle);
  // A plug-in that asked for idle time gets effIdle until it answers something other than 1.
  if (needs_idle_.load() && Call(effIdle) != 1) needs_idle_.store(false);
  return true;
}

bool VST_Wrapper::OnWindowCall() const { return t_window_call == this; }

void VST_Wrapper::SetMark(Mark mark) { marks_.fetch_or(mark); }

// Takes and clears the waiting marks in one atomic step, so a mark set meanwhile by another thread
// is not lost. Inside a call to this plug-in, kChannelsChanged is neither returned nor cleared and
// waits for a later take.
unsigned VST_Wrapper::TakeMarks() {
  const unsigned kept = OnWindowCall() ? kChannelsChanged : 0u;
  return marks_.fetch_and(kept) & ~kept;
}

// Can run on whichever thread the plug-in calls from. Owner actions such as Automate and
// UpdateDisplay are run directly just inside a window call to this same plug-in; on other threads
// a mark stands in for them.
std::intptr_t VST_Wrapper::handleHostCallback(std::int32_t opcode, std::int32_t index,
                                              std::intptr_t value, void* ptr, float opt) {
  const bool in_audio_call = t_audio_call == this;
  switch (opcode) {
    case audioMasterAutomate:
      if (OnWindowCall()) {
        owner_->Automate(index, opt);
      } else {
        // The mark carries neither index nor value, so whoever takes it has to read the parameters
        // again.
        SetMark(kAutomated);
      }
      return 0;
    case audioMasterVersion:
      return 2200;
    case audioMasterIdle:
      if (OnWindowCall()) {
        owner_->RequestIdle();
      } else {
        SetMark(kIdleRequested);
      }
      return 0;
    case audioMasterWantMidi:
      return 1;
    case audioMasterGetTime:
      // Outside this wrapper's processing call there is no clock to answer from, and 0 tells the
      // plug-in that no time is available.
      return in_audio_call ? reinterpret_cast<std::intptr_t>(t_processing_host->GetTime(static_cast<int>(value))) : 0;
    case audioMasterProcessEvents:
      if (in_audio_call) t_processing_host->ProcessEventsFromPlugin(static_cast<const VstEvents*>(ptr));
      return 0;
    case audioMasterSetTime:
      if (in_audio_call) t_processing_host->SetTime(static_cast<VstTimeInfo*>(ptr));
      return 1;
    case audioMasterGetParameterQuantization:
      return 1;
    case audioMasterIOChanged:
      // Taken by the owner on the window thread, at its next refresh (the engine object asks for
      // one while marks wait) or idle.
      SetMark(kChannelsChanged);
      return 1;
    case audioMasterNeedIdle:
      needs_idle_.store(true);
      if (OnWindowCall()) {
        owner_->RequestIdle();
      } else {
        SetMark(kIdleRequested);
      }
      return 0;
    case audioMasterGetSampleRate:
      return owner_->GetSampleRate();
    case audioMasterGetBlockSize: {
      const int sent = block_size_.load();
      // The size last sent to the plug-in goes first, so that it hears the same figure both ways;
      // the owner is asked while no positive size has been set.
      return sent > 0 ? sent : owner_->GetBlockSize();
    }
    case audioMasterGetVendorString:
      copyVstString(static_cast<char*>(ptr), "Vardeno", 63);
      return 0;
    case audioMasterGetProductString:
      copyVstString(static_cast<char*>(ptr), "Orvanta", 63);
      return 0;
    case audioMasterGetVendorVersion:
    case audioMasterGetLanguage:
      return 1;
    case audioMasterUpdateDisplay:
      if (OnWindowCall()) {
        owner_->UpdateDisplay();
      } else {
        SetMark(kDisplayChanged);
      }
      return 0;
    case audioMasterSizeWindow: {
      // Refused unless asked on a window call with an editor open, as the resizer acts on the
      // window at once. index is the width and value the height, both held to 1 to 8192, with 0 or
      // less read as 20.
      if (!OnWindowCall() || !editor_open_ || !editor_resizer_) return 0;
      return editor_resizer_(HeldEditorExtent(index), HeldEditorExtent(value)) ? 1 : 0;
    }
    case audioMasterOpenFileSelector:
      if (OnWindowCall()) {
        std::string extension;
        std::string path;
        owner_->OpenFileSelector(true, extension, path);
      }
      return 0;
    default:
      return 0;
  }
}
