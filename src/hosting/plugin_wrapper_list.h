// The process-wide list of module-library engine objects that hold (or are being given) a
// library record. Module libraries call the host from the audio thread, so the routing walks the
// list without a lock: each slot is one atomic pointer. Adds hold the library lock; a removal
// (an engine object's destructor, on any thread) does not, so it frees the slot after its type.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>

#include "hosting/ovp_abi.h"

class Module_Info_Plugin;
class ug_plugin;

class Plugin_Wrapper_List2 {
 public:
  static constexpr std::size_t kCapacity = 4096;

  static Plugin_Wrapper_List2& Instance();

  // False when every slot is in use. The object's module type is set before.
  bool Add(ug_plugin* object);
  // Clears the slot holding this object; an object not in the list changes nothing.
  void Remove(const ug_plugin* object);
  bool Contains(const ug_plugin* object) const;
  // Whether an engine object of that module type is listed, leaving out those named in apart.
  bool HoldsType(const Module_Info_Plugin* type, std::span<const ug_plugin* const> apart = {}) const;

  // The engine object that the record's host pointer names when it is listed; with a null host
  // pointer (a call from inside "main"), the first listed object whose record is still null.
  ug_plugin* Find(const plugin_description* record) const;
  std::intptr_t Dispatch(plugin_description* record, std::int32_t opcode, std::int32_t index,
                         std::intptr_t value, void* ptr, float opt) const;

 private:
  std::array<std::atomic<ug_plugin*>, kCapacity> slots_{};
  // The module type of each slot's object, as it was added: read without touching an object
  // that another thread may be destroying.
  std::array<std::atomic<const Module_Info_Plugin*>, kCapacity> types_{};
  std::atomic<std::size_t> used_{0};  // slots at and above this have never been taken
};

// Leaves the list; the engine object's destructor calls it.
void UnregisterPluginInstance(ug_plugin* object);

// The host callback handed to every library's "main".
extern "C" std::intptr_t ModuleHostCallback(plugin_description* record, std::int32_t opcode,
                                            std::int32_t index, std::intptr_t value, void* ptr,
                                            float opt);
