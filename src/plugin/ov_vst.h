// The effect a VST 2 host sees: it answers the host from the patch's main container (the first
// container inside the document's root). Its control modules are the host's parameters, its
// programs and chunks the host's, its audio plugs the host's inputs and outputs, its MIDI plugs
// decide whether MIDI is taken and sent. Each processing call hands the host's buffers and MIDI
// to the plug-in input and output modules, runs the engine and sends the patch's MIDI back.
//
// Threads. The host's non-audio calls are serialised by the base's dispatch lock, and each also
// holds the effect's document lock, so that a setParameter from another thread reaches the
// document only between them (it never waits for the lock: without it, the value waits for the
// next call). Each call first brings the document up to date (BringDocumentUpToDate). The audio
// thread never takes a lock: resume and suspend clear `resumed` before they wait for `processing`
// to fall, and the processing call raises `processing` before it reads `resumed`, all with
// sequentially consistent atomics. setParameter follows the same handshake on the engine it tells
// of the host's changes, so a suspend never tears down an engine under it.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "document/param_watcher.h"
#include "platform/vst/audio_effect_x.h"
#include "plugin/app_vst.h"
#include "plugin/host_event_lists.h"
#include "plugin/param_info.h"

class CContainer;
class EngineContainer;
class OvAudioMaster;
class ug_vst_in;
class ug_vst_out;

class OvVst : public AudioEffectX, public ParamWatcher {
 public:
  // Loads the project and builds the effect record. A construction that cannot give an effect
  // (no project, a damaged one, no main container) sets `failed`; the caller then deletes it.
  OvVst(audioMasterCallback host, bool& failed);
  ~OvVst() override;

  // ---- Host calls
  VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                       float opt) override;
  void setParameter(VstInt32 index, float value) override;
  float getParameter(VstInt32 index) override;
  bool canParameterBeAutomated(VstInt32 index) override;
  void getParameterName(VstInt32 index, char* text) override;
  void getParameterLabel(VstInt32 index, char* text) override;
  void getParameterDisplay(VstInt32 index, char* text) override;

  void process(float** inputs, float** outputs, VstInt32 sampleFrames) override;
  void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override;
  VstInt32 processEvents(VstEvents* events) override;

  void setProgram(VstInt32 program) override;
  void setProgramName(char* name) override;
  void getProgramName(char* name) override;
  bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) override;
  bool copyProgram(VstInt32 destination) override;
  VstInt32 getChunk(void** data, bool isPreset) override;
  VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset) override;

  void setSampleRate(float rate) override;
  void suspend() override;
  void resume() override;

  bool getOutputProperties(VstInt32 index, VstPinProperties* properties) override;
  bool getEffectName(char* name) override;
  bool getVendorString(char* text) override;
  bool getProductString(char* text) override;
  VstInt32 getVendorVersion() override { return 1; }
  VstInt32 getNumCategories() override { return 1; }
  VstInt32 canDo(char* text) override;
  VstInt32 fxIdle() override;

  // ---- The "Program" parameter of the main container
  void OnValueChanged() override;

  // ---- For the application and the plug-in modules
  // Window thread: the input and output modules link themselves while they are open.
  void SetInputModule(ug_vst_in* module) { input_module_.store(module); }
  void SetOutputModule(ug_vst_out* module) { output_module_.store(module); }
  // Audio thread: the mode of the processing call that runs.
  bool IsReplacing() const { return replacing_.load(std::memory_order_relaxed); }
  // Audio thread, at a block start, after the panel's notices: queues each host parameter
  // changed since for its engine control.
  void PushHostParameters();

  // The host's callback with this effect's record, for hosted plug-ins inside the patch.
  std::intptr_t CallHostFromEngine(std::int32_t opcode, std::int32_t index, std::intptr_t value, void* ptr,
                                   float opt);

 private:
  bool Construct();
  void BindHostParameters();
  void DescribeToHost();
  param_info* HostParameter(VstInt32 index) const;
  // The host's value goes to the document now with its stamp, or waits for the next call that
  // holds the lock (or, once the patch has left the document's program, for the engine).
  void ApplyToDocument(param_info& entry);
  // Run before every dispatched call acts and before an engine goes: the values the engine took
  // reach the document in the programs it took them in (the refresh queue), then every host
  // value that no engine has taken yet goes to the document, in the program current now. Each
  // copy keeps the newer by stamp, so the order of these hand-overs decides nothing. With
  // nothing waiting it reads two pointers.
  void BringDocumentUpToDate();

  // Resume and suspend: clear `resumed`, wait for a running block and for setParameter calls
  // that still see the engine.
  void StopProcessing();
  void WaitForProcessingCall() const;
  void RunBlock(float** inputs, float** outputs, VstInt32 sampleFrames, bool replacing);
  void RunEngine(OvAudioMaster& engine, float** inputs, float** outputs, VstInt32 sampleFrames,
                 std::span<const VstEvents* const> lists);
  void WriteSilence(float** outputs, VstInt32 sampleFrames) const;

  // The destructor lets the host parameters and the "Program" watch go before the document.
  COrvantaAppVST app_;
  CContainer* main_ = nullptr;
  std::vector<std::unique_ptr<param_info>> host_parameters_;
  HostEventLists host_events_;

  std::atomic<bool> resumed_{false};
  std::atomic<bool> processing_{false};
  std::atomic<bool> replacing_{true};
  std::atomic<ug_vst_in*> input_module_{nullptr};
  std::atomic<ug_vst_out*> output_module_{nullptr};

  // The engine that setParameter may tell of host changes, and the setParameter calls that may
  // still be telling it.
  std::atomic<OvAudioMaster*> parameter_engine_{nullptr};
  std::atomic<int> parameter_calls_{0};
  // The parameters whose host value waits, pushed by setParameter: a call after a value visits
  // those, whatever the count of parameters, and a dispatched call with none reads one pointer.
  WaitList<param_info> waiting_for_document_{&param_info::document_wait};
  WaitList<param_info> waiting_for_engine_{&param_info::engine_wait};
  // Held by every dispatched call; setParameter only tries it. Recursive, because a host may
  // call back in while it answers one of the effect's requests.
  std::recursive_mutex document_mutex_;
};
