// One hosted VST 2 plug-in library: loading with its messages, the program names read at load,
// the calls the module makes into the plug-in, and the answers to the plug-in's requests.
//
// The plug-in may call its host from any thread. A request that must reach the owner on the
// window thread (automation, display, idle) is passed on at once only when it comes from inside
// a call this wrapper makes there; from any other thread it sets a mark that the owner takes at
// its next refresh (TakeMarks). MIDI and time requests are answered only inside a processing call
// on the audio thread (AudioCall), by the engine object making it.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "document/geometry.h"
#include "platform/vst/host_registry.h"
#include "platform/vst/hosted_effect.h"

class VST_HostApp;
class VST_ProcessingHost;

// The process-wide routing list of loaded wrappers.
using VST_Wrapper_List = ov::vst::HostRegistry;

class VST_Wrapper : public ov::vst::HostedEffect {
 public:
  // Marks left by requests from other threads.
  enum Mark : unsigned {
    kAutomated = 1,
    kDisplayChanged = 2,
    kIdleRequested = 4,
    kChannelsChanged = 8,  // audioMasterIOChanged, from any thread
  };
  // Longest text taken from a plug-in buffer for each kind of request, its terminator excluded.
  static constexpr std::size_t kParameterTextLength = 39;
  static constexpr std::size_t kParameterNameLength = 20;
  static constexpr std::size_t kProgramNameLength = 49;
  static constexpr std::size_t kEffectNameLength = 99;
  // Program, parameter and channel counts a plug-in may report; larger program and parameter
  // counts count as this many, a plug-in with more channels is refused at load.
  static constexpr int kMaxCount = 1 << 16;
  // The audio plugs the module takes at most; the channels beyond get spare buffers.
  static constexpr int kMaxChannels = 256;

  explicit VST_Wrapper(VST_HostApp* owner);
  ~VST_Wrapper() override;

  // 0 when loaded; 1 after showing the reason. Does not unload what was loaded before.
  int Load(const std::string& path);
  // Closes an open editor first. The path and the stored program names stay.
  void Unload();
  bool IsLoaded() const { return isLoaded(); }
  const std::string& GetPath() const { return path(); }

  void SetSampleRate(float rate);
  // The size is also what the plug-in is answered when it asks for the block size (before the
  // first, the owner's answer).
  void SetBlockSize(int size);
  void Resume();
  std::intptr_t Suspend();
  // The module's audio plugs: the channels, at most kMaxChannels.
  int GetNumInputs() const;
  int GetNumOutputs() const;
  // Every channel the record declares now.
  int GetDeclaredInputs() const;
  int GetDeclaredOutputs() const;
  int GetNumPrograms() const;
  int GetFlags() const;
  bool CanReplacing() const;
  std::int32_t GetUniqueId() const;
  std::int32_t GetVersion() const;
  std::intptr_t SetProgram(int program);
  int GetProgram();
  std::string GetProgramName();
  void SetProgramName(const std::string& name);
  std::string GetStoredProgramName(int program) const;
  // Reads the stored program names again without selecting a program (the plug-in plays on, its
  // edit buffer kept): each through effGetProgramNameIndexed, and where that gives none, the
  // current program's through effGetProgramName while the others keep theirs. Nothing without a
  // plug-in, or from inside a reading, as a plug-in's display request may be.
  void RefreshProgramNames();
  int GetStoredProgramCount() const { return static_cast<int>(program_names_.size()); }
  int GetVstVersion();
  std::string GetEffectName();
  int GetParameterCount();
  std::string GetParameterName(int index);
  std::string GetParameterDisplay(int index);
  std::string GetParameterLabel(int index);
  bool CanBeAutomated(int index);
  bool CanDo(std::string_view text);
  std::intptr_t SetChunk(const void* data, int size, bool isPreset);
  // The plug-in's chunk; 0 and null without one.
  int GetChunk(void** data, bool isPreset);
  std::intptr_t CopyProgram(int destination);
  // Which opening of the editor a panel made; 0 for none.
  using EditorId = std::uint64_t;
  // (0, 0, 20, 20) without a rect; the size held (a width or height of 0 or less counts as 20,
  // as no rect does, and none is over 8192).
  Rect GetEditorRect();
  // Takes the size, held as the rect's, that the plug-in asks for its open editor
  // (audioMasterSizeWindow) from a call on the window thread; true when the editor took it.
  using EditorResizer = std::function<bool(int width, int height)>;
  // Sends effEditOpen and counts the editor as open (idled, closed later) whatever the plug-in
  // answers; the opening's id, 0 only without a plug-in. The resizer serves that opening until it
  // closes; without one the plug-in's size requests are answered 0.
  EditorId OpenEditor(void* window, EditorResizer resizer = {});
  // Closes that opening of the editor when it is still open: not one that an unload closed, nor
  // a later one.
  void CloseEditor(EditorId editor);
  void SetEditorTop();
  void SetEditorSleep();
  bool IsEditorOpen() const { return editor_open_; }
  bool IsEditorOpen(EditorId editor) const { return editor_open_ && editor != 0 && editor == editor_id_; }
  bool Idle();
  // Window-thread call of any opcode, answered 0 without a plug-in; exceptions end here.
  std::intptr_t Call(std::int32_t opcode, std::int32_t index = 0, std::intptr_t value = 0,
                     void* ptr = nullptr, float opt = 0.0f);

  // Calls for any thread, the audio thread's processing among them; exceptions end here.
  // The plug-in runs only while the arrays hold a pointer for every channel its record declares
  // now (a plug-in may change its counts); false when it did not run.
  bool RunReplacing(std::span<float*> inputs, std::span<float*> outputs, int frames) noexcept;
  bool RunAccumulating(std::span<float*> inputs, std::span<float*> outputs, int frames) noexcept;
  void SendEvents(VstEvents* events) noexcept;
  // A value that is not finite is not sent.
  void SetParameterValue(int index, float value) noexcept;
  float GetParameterValue(int index) noexcept;

  // The marks set since the last call, cleared. A change of channel counts, which rebuilds the
  // engine, is not taken from inside a call into the plug-in (a request to be idled there runs
  // the owner's idle at once): it waits for the owner's next turn.
  unsigned TakeMarks();
  bool HasMarks() const { return marks_.load(std::memory_order_relaxed) != 0; }

  // Marks a processing call on this thread: the plug-in's MIDI and time requests from inside it
  // go to the host given, and no others are answered.
  class AudioCall {
   public:
    AudioCall(const VST_Wrapper& wrapper, VST_ProcessingHost& host);
    ~AudioCall();
    AudioCall(const AudioCall&) = delete;
    AudioCall& operator=(const AudioCall&) = delete;

   private:
    const VST_Wrapper* previous_wrapper_;
    VST_ProcessingHost* previous_host_;
  };

 protected:
  std::intptr_t handleHostCallback(std::int32_t opcode, std::int32_t index, std::intptr_t value,
                                   void* ptr, float opt) override;

 private:
  bool Holds(std::span<float*> inputs, std::span<float*> outputs) const;
  // The text the plug-in writes into a zeroed buffer for the request, at most maxLength bytes.
  std::string ReadText(std::int32_t opcode, std::int32_t index, std::intptr_t value,
                       std::size_t maxLength);
  // Every name through effGetProgramNameIndexed; where that gives none, at load (selecting) by
  // selecting each program in turn for effGetProgramName and the program that was current again
  // at the end, and later the current program's alone.
  void ReadProgramNames(bool selecting);
  // The program's name through effGetProgramNameIndexed into name; false when the plug-in (or its
  // version) gives none.
  bool ReadIndexedName(int program, int version, std::string& name);
  bool OnWindowCall() const;
  void SetMark(Mark mark);
  void CloseOpenEditor();

  std::vector<std::string> program_names_;
  bool reading_names_ = false;
  std::atomic<int> block_size_{0};  // last sent; 0 before the first
  VST_HostApp* const owner_;
  std::atomic<bool> needs_idle_{false};
  bool editor_open_ = false;
  EditorId editor_id_ = 0;  // of the open editor, or of the last one
  EditorResizer editor_resizer_;  // of the open editor
  std::atomic<unsigned> marks_{0};
};
