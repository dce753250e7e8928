// "VST Plugin": the engine object that runs a hosted VST 2 plug-in on the audio thread. It hands
// the plug-in its input plugs' audio and takes its output, turns "MIDI In" into the plug-in's
// events, writes the plug-in's MIDI to "MIDI Out", and with "MIDI Automation" lets incoming
// control changes (and RPN / NRPN data entry) set the plug-in's parameters instead. Two repairs
// for faulty plug-ins: "ProcessReplacing Fix" (drive it through process) and "Data Alignment Fix"
// (call it with exactly 32 frames in buffers of its own, at a constant latency of 31 frames).
//
// A voice copy has no wrapper and stays silent.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/midi_buffers.h"
#include "engine/ug_base.h"
#include "hosting/vst_host_app.h"
#include "platform/vst/vst_events_buffer.h"

class VST_Wrapper;
class parameter_vst;

class ug_vst_plugin : public ug_base, public VST_ProcessingHost {
 public:
  static constexpr int kAlignedFrames = 32;
  // Input frames in flight with "Data Alignment Fix": gathered but not processed, or processed
  // and not yet played. At 31 every stretch finds its output ready.
  static constexpr int kAlignedLatency = kAlignedFrames - 1;
  // Each parameter is filed under at most this many controllers (a parameter number: its
  // selectors, 6 and 38; a coarse controller: its fine one too).
  static constexpr int kListsPerParameter = 6;
  static constexpr int kRebuildControllerLists = 8;

  ug_vst_plugin() = default;
  ~ug_vst_plugin() override;

  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_vst_plugin>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void Open() override;
  void Close() override;
  void RunBlock(int sample_count) override;
  void HandleUiNotify(int code, int value) override;
  void HandleEvent(ug_event& event) override;
  void HandlePlugState(sample_clock time, connector& from, state_type state) override;

  // Window thread, while the engine is built: the plug-in and the document's parameters.
  void SetHost(VST_Wrapper* wrapper, std::vector<parameter_vst*> parameters);
  // Audio thread, from inside this module's call into the plug-in.
  void ReceiveMidiFromPlugin(const VstEvents* events);
  void ProcessEventsFromPlugin(const VstEvents* events) override { ReceiveMidiFromPlugin(events); }
  // Passed to the outer host.
  std::intptr_t SetTime(VstTimeInfo* time) override;
  const VstTimeInfo* GetTime(int filter) override;

 private:
  struct ListEntry {
    parameter_vst* parameter;
    int next;  // -1 at the end
  };

  bool HasPlugin() const;
  void Start();
  void ChooseProcessRoutine();
  void BuildControllerLists();
  void File(int controller, parameter_vst* parameter);
  bool IsBound(int controller) const { return first_[static_cast<std::size_t>(controller)] >= 0; }
  // Returns how many of the input's first events it has looked at.
  int ScanAutomation(int sample_count);
  void SendMidiToPlugin(sample_clock window_start, int length);
  // One call of the plug-in over the pointer arrays, events first; false when it was not called
  // (it declares more channels than the arrays hold).
  bool CallPlugin(int frames, bool replacing);
  void SilenceUndeclaredOutputs(int frames);
  void PointAt(int start);
  void ProcessDirectReplacing(int start, int count);
  void ProcessDirectAccumulating(int start, int count);
  void ProcessAlignedReplacing(int start, int count);
  void ProcessAlignedAccumulating(int start, int count);
  void ProcessAligned(int start, int count, bool replacing);
  void ProcessSilence(int start, int count);
  void ZeroOutputs(int start, int count);
  void ZeroAlignedOutputs();
  void ClearSpareInputs(int frames);

  bool midi_automation_ = false;
  int replacing_fix_index_ = 0;
  bool replacing_fix_ = false;
  VstEventsBuffer outgoing_;
  VST_Wrapper* wrapper_ = nullptr;
  midi_input midi_in_;
  midi_output midi_out_;
  short channel_ = -1;
  // What the plug-in is given: one pointer per channel it has; channels beyond the module's plugs
  // read a zeroed block and write into a discarded one.
  std::vector<float*> input_pointers_;
  std::vector<float*> output_pointers_;
  bool alignment_fix_ = false;
  int alignment_fix_index_ = 0;
  // One per channel that has a plug; the channels beyond share the spares.
  std::vector<std::array<float, 2 * kAlignedFrames>> aligned_inputs_;
  std::vector<std::array<float, 2 * kAlignedFrames>> aligned_outputs_;
  std::array<float, 2 * kAlignedFrames> spare_aligned_input_{};
  std::array<float, 2 * kAlignedFrames> spare_aligned_output_{};
  int input_fill_ = 0;
  int scanned_unread_ = 0;  // events at the input's front already scanned for automation
  int output_read_ = kAlignedFrames;
  short rpn_ = -1;
  short nrpn_ = -1;
  std::vector<parameter_vst*> parameters_;
  std::array<int, 128> first_{};
  std::array<int, 128> last_{};
  std::vector<ListEntry> entries_;
  std::vector<float*> output_blocks_;
  std::vector<float*> input_blocks_;
  std::vector<float> spare_input_;
  std::vector<float> spare_output_;
  // The frames and the clock of the current call into the plug-in, for the MIDI it sends back and
  // the time it asks for.
  sample_clock call_start_ = 0;
  // How late the call's frames leave the module: its MIDI comes out as late as its audio.
  sample_clock call_latency_ = 0;
  int call_frames_ = 0;
};
