// A host built on nothing of the project's but the VST 2 ABI: it dlopens a plug-in library, makes
// an instance through its entry point, and drives it as hosts do, from any thread. Every callback
// goes to the instance's answer, on the thread that made it, so that a test can answer a notice
// with calls of its own.
#pragma once

#include <dlfcn.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/vst/aeffect.h"

namespace outside_host {

struct MidiEvent {
  VstInt32 frame;
  unsigned char status, data1, data2;
};

// The library, loaded once for every instance made from it.
class RawLibrary {
 public:
  explicit RawLibrary(const std::string& path) : handle_(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
    if (handle_ == nullptr) throw std::runtime_error(std::string("dlopen: ") + dlerror());
    entry_ = reinterpret_cast<VstPluginEntryProc>(dlsym(handle_, "VSTPluginMain"));
    if (entry_ == nullptr) throw std::runtime_error("no VSTPluginMain");
  }
  ~RawLibrary() { dlclose(handle_); }
  RawLibrary(const RawLibrary&) = delete;
  RawLibrary& operator=(const RawLibrary&) = delete;
  VstPluginEntryProc Entry() const { return entry_; }

 private:
  void* handle_;
  VstPluginEntryProc entry_ = nullptr;
};

class RawInstance {
 public:
  // What the host answers a callback with; called before the default answer is made.
  using Answer = std::function<void(VstInt32 opcode, VstInt32 index, float opt, void* ptr)>;

  RawInstance(const RawLibrary& library, VstInt32 maxBlock, float rate = 48000.0f) : max_block_(maxBlock) {
    opening_ = this;
    e_ = library.Entry()(&Callback);
    opening_ = nullptr;
    if (e_ == nullptr || e_->magic != kEffectMagic) throw std::runtime_error("no effect");
    e_->user = this;
    Dispatch(effOpen);
    Dispatch(effSetSampleRate, 0, 0, nullptr, rate);
    Dispatch(effSetBlockSize, 0, maxBlock);
    outputs_.assign(static_cast<std::size_t>(std::max(e_->numOutputs, 1)), std::vector<float>(static_cast<std::size_t>(maxBlock)));
    inputs_.assign(static_cast<std::size_t>(std::max(e_->numInputs, 1)), std::vector<float>(static_cast<std::size_t>(maxBlock)));
    for (auto& channel : outputs_) out_.push_back(channel.data());
    for (auto& channel : inputs_) in_.push_back(channel.data());
  }
  ~RawInstance() {
    answer = {};
    Dispatch(effMainsChanged, 0, 0);
    Dispatch(effClose);
  }
  RawInstance(const RawInstance&) = delete;
  RawInstance& operator=(const RawInstance&) = delete;

  VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f) {
    return e_->dispatcher(e_, opcode, index, value, ptr, opt);
  }
  void Resume() { Dispatch(effMainsChanged, 0, 1); }
  int Parameters() const { return e_->numParams; }
  int Outputs() const { return e_->numOutputs; }
  void Set(int index, float value) { e_->setParameter(e_, index, value); }
  float Get(int index) { return e_->getParameter(e_, index); }
  int Program() { return static_cast<int>(Dispatch(effGetProgram)); }
  std::string ParameterName(int index) {
    char name[256] = {};
    Dispatch(effGetParamName, index, 0, name);
    return name;
  }

  // One block of the frames given, with the events given (frames within it).
  void Block(VstInt32 frames, const std::vector<MidiEvent>& events = {}) {
    if (!events.empty()) {
      midi_.assign(events.size(), VstMidiEvent{});
      pointers_.assign(events.size() + 2, nullptr);
      for (std::size_t i = 0; i < events.size(); ++i) {
        VstMidiEvent& m = midi_[i];
        m.type = kVstMidiType;
        m.byteSize = sizeof(VstMidiEvent);
        m.deltaFrames = events[i].frame;
        m.midiData[0] = static_cast<char>(events[i].status);
        m.midiData[1] = static_cast<char>(events[i].data1);
        m.midiData[2] = static_cast<char>(events[i].data2);
        pointers_[i] = reinterpret_cast<VstEvent*>(&m);
      }
      list_.resize(sizeof(VstEvents) + sizeof(VstEvent*) * events.size());
      auto* record = reinterpret_cast<VstEvents*>(list_.data());
      record->numEvents = static_cast<VstInt32>(events.size());
      record->reserved = 0;
      VstEvent** slots = record->events;
      for (std::size_t i = 0; i < events.size(); ++i) slots[i] = pointers_[i];
      Dispatch(effProcessEvents, 0, 0, record);
    }
    e_->processReplacing(e_, in_.data(), out_.data(), frames);
    last_frames_ = frames;
  }
  // The last sample each output played in the last block.
  float Last(int output) const {
    return outputs_[static_cast<std::size_t>(output)][static_cast<std::size_t>(last_frames_ - 1)];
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

  Answer answer;

 private:
  static VstIntPtr Callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr, void* ptr, float opt) {
    RawInstance* self = effect != nullptr && effect->user != nullptr ? static_cast<RawInstance*>(effect->user) : opening_;
    if (self != nullptr && self->answer) self->answer(opcode, index, opt, ptr);
    switch (opcode) {
      case audioMasterVersion: return 2400;
      case audioMasterGetSampleRate: return 48000;
      case audioMasterGetBlockSize: return self != nullptr ? self->max_block_ : 512;
      default: return 0;
    }
  }

  static inline thread_local RawInstance* opening_ = nullptr;
  AEffect* e_ = nullptr;
  VstInt32 max_block_;
  VstInt32 last_frames_ = 1;
  std::vector<std::vector<float>> outputs_, inputs_;
  std::vector<float*> out_, in_;
  std::vector<VstMidiEvent> midi_;
  std::vector<VstEvent*> pointers_;
  std::vector<std::uint8_t> list_;
};

}  // namespace outside_host
