// "Plugin": the engine object that runs one instance of a module library. It turns the library's
// pins into plug declarations, starts and stops it, passes it its plugs' events and its MIDI,
// calls its process entry every block, and answers its host-callback requests. Without a library
// it only declares placeholder plugs, so that the lines of a module whose library is missing
// survive.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ug_base.h"
#include "hosting/ovp_abi.h"

class Module_Info_Plugin;

class ug_plugin : public ug_base {
 public:
  static constexpr int kMaxPins = 1024;
  static constexpr int kPlaceholderPins = 20;
  // A text pin's character copy, the terminating zero included.
  static constexpr std::size_t kTextCopySize = 1000;

  ug_plugin() = default;
  ~ug_plugin() override;

  std::unique_ptr<ug_base> CreateObject() const override;
  void Resume() override;
  void RunBlock(int sample_count) override;
  std::unique_ptr<ug_base> Clone() override;
  void Wake(sample_clock time) override;
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void Open() override;
  void Close() override;
  void CreateBuffers() override;
  bool CanSleep() const override;

  std::intptr_t HandleHostCallback(std::int32_t opcode, std::int32_t index, std::intptr_t value,
                                   void* ptr, float opt);

  // The library's pins, read and checked: false for an unknown direction or data type or more
  // than kMaxPins pins.
  static bool ReadPins(plugin_description& record, std::vector<module_pin>& pins);
  // The dispatcher's answer; 0 without a record.
  std::intptr_t Dispatch(std::int32_t opcode, std::int32_t index = 0, std::intptr_t value = 0,
                         void* ptr = nullptr, float opt = 0.0f) const;

  plugin_description* GetRecord() const { return record_.load(std::memory_order_acquire); }
  void SetRecord(plugin_description* record) { record_.store(record, std::memory_order_release); }
  Module_Info_Plugin* GetModuleType() const { return module_type_; }
  void SetModuleType(Module_Info_Plugin* type) { module_type_ = type; }

 private:
  // A text pin: the host holds the text, the library reads it through its char pointer, which
  // points at a copy made with the buffers so that the audio thread never allocates for it.
  struct StringConversion {
    int pin_index = 0;
    std::string text;
    std::unique_ptr<std::array<char, kTextCopySize>> copy;
    const char** library_variable = nullptr;
    std::string extension;  // the pin's list text, for file names
  };

  StringConversion* FindText(int plug_index);
  void StoreText(StringConversion& pin, const char* text);
  std::intptr_t CopyFileName(std::int32_t index, std::intptr_t size, void* buffer);
  void FreeTexts();

  std::atomic<plugin_description*> record_{nullptr};
  Module_Info_Plugin* module_type_ = nullptr;
  std::vector<std::unique_ptr<StringConversion>> text_pins_;
  std::vector<midi_input*> midi_inputs_;
};
