/*
 * Routes each call a module library makes into the host to the engine object it concerns.
 * ModuleHostCallback passes the call to Dispatch, which asks Find for the object and lets that
 * object answer. Add and Remove keep the table Find walks. The slot pointer acts as the publishing
 * flag: Add stores the type before it, and HoldsType reads the type only after loading it.
 */
#include "hosting/plugin_wrapper_list.h"

#include <algorithm>

#include "hosting/ug_plugin.h"

Plugin_Wrapper_List2& Plugin_Wrapper_List2::Instance() {
  static Plugin_Wrapper_List2 list;
  return list;
}

// Two Adds must not overlap, or both could choose the same slot; the library lock rules that out.
// Freed slots are reused first: with used_ at 3 and slot 1 empty, the object goes into slot 1 and
// used_ stays 3. With all three taken it goes into slot 3 and used_ becomes 4.
bool Plugin_Wrapper_List2::Add(ug_plugin* object) {
  const std::size_t used = used_.load(std::memory_order_relaxed);
  std::size_t slot = 0;
  // Acquire: a slot seen free has had its old type cleared (see Remove).
  while (slot < used && slots_[slot].load(std::memory_order_acquire) != nullptr) ++slot;
  if (slot == kCapacity) return false;
  types_[slot].store(object->GetModuleType(), std::memory_order_relaxed);
  // Release pairs with the readers' acquire loads: a thread that sees this pointer also sees the
  // type stored above.
  slots_[slot].store(object, std::memory_order_release);
  if (slot == used) used_.store(used + 1, std::memory_order_release);
  return true;
}

void Plugin_Wrapper_List2::Remove(const ug_plugin* object) {
  const std::size_t used = used_.load(std::memory_order_relaxed);
  for (std::size_t slot = 0; slot < used; ++slot) {
    if (slots_[slot].load(std::memory_order_relaxed) == object) {
      // The type goes first: once the slot is free, an Add on another thread (which Remove does
      // not wait for) may take it, and its type must not be cleared after.
      types_[slot].store(nullptr, std::memory_order_relaxed);
      slots_[slot].store(nullptr, std::memory_order_release);
      return;
    }
  }
}

bool Plugin_Wrapper_List2::Contains(const ug_plugin* object) const {
  // Empty slots hold null, so a null argument would otherwise match one of them.
  if (object == nullptr) return false;
  const std::size_t used = used_.load(std::memory_order_acquire);
  for (std::size_t slot = 0; slot < used; ++slot) {
    if (slots_[slot].load(std::memory_order_acquire) == object) return true;
  }
  return false;
}

bool Plugin_Wrapper_List2::HoldsType(const Module_Info_Plugin* type, std::span<const ug_plugin* const> apart) const {
  const std::size_t used = used_.load(std::memory_order_acquire);
  for (std::size_t slot = 0; slot < used; ++slot) {
    const ug_plugin* object = slots_[slot].load(std::memory_order_acquire);
    if (object == nullptr || std::find(apart.begin(), apart.end(), object) != apart.end()) continue;
    if (types_[slot].load(std::memory_order_relaxed) == type) return true;
  }
  return false;
}

ug_plugin* Plugin_Wrapper_List2::Find(const plugin_description* record) const {
  if (record != nullptr && record->host != nullptr) {
    // A host pointer is trusted only when it names a listed object: a library may write anything.
    auto* named = static_cast<ug_plugin*>(record->host);
    return Contains(named) ? named : nullptr;
  }
  const std::size_t used = used_.load(std::memory_order_acquire);
  for (std::size_t slot = 0; slot < used; ++slot) {
    ug_plugin* object = slots_[slot].load(std::memory_order_acquire);
    // The lowest such slot wins, so the answer is clear only while a single listed object waits
    // for its record.
    if (object != nullptr && object->GetRecord() == nullptr) return object;
  }
  return nullptr;
}

std::intptr_t Plugin_Wrapper_List2::Dispatch(plugin_description* record, std::int32_t opcode,
                                             std::int32_t index, std::intptr_t value, void* ptr,
                                             float opt) const {
  ug_plugin* object = Find(record);
  return object != nullptr ? object->HandleHostCallback(opcode, index, value, ptr, opt) : 0;
}

void UnregisterPluginInstance(ug_plugin* object) { Plugin_Wrapper_List2::Instance().Remove(object); }

extern "C" std::intptr_t ModuleHostCallback(plugin_description* record, std::int32_t opcode,
                                            std::int32_t index, std::intptr_t value, void* ptr,
                                            float opt) {
  return Plugin_Wrapper_List2::Instance().Dispatch(record, opcode, index, value, ptr, opt);
}
