#pragma once
// The per-program values of a control, written on the window thread and read by its engine
// object on the audio thread without a lock. Numbers are atomics; texts are the engine's
// published texts (immutable copies, each replaced one freed once a later block has begun).

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/published_texts.h"

inline constexpr int kProgramValueCount = 128;

// A store is made (zeroed) by Make; until then it keeps no values and answers 0.
template <class Value>
class ProgramNumbers {
 public:
  void Make() {
    for (std::atomic<Value>& value : m_values) value.store(Value{}, std::memory_order_relaxed);
    m_made = true;
  }
  bool IsMade() const { return m_made; }
  std::size_t Size() const { return m_made ? m_values.size() : 0; }
  bool Has(int program) const { return m_made && program >= 0 && program < kProgramValueCount; }
  Value Load(int program) const {
    return Has(program) ? m_values[static_cast<std::size_t>(program)].load(std::memory_order_relaxed) : Value{};
  }
  // Outside the store: nothing.
  void Store(int program, Value value) {
    if (Has(program)) m_values[static_cast<std::size_t>(program)].store(value, std::memory_order_relaxed);
  }

 private:
  std::array<std::atomic<Value>, kProgramValueCount> m_values{};
  bool m_made = false;
};

// One text per program over the engine's published texts; until Make it keeps none.
class ProgramTexts {
 public:
  // Window thread. Make empties every text.
  void Make(const std::atomic<std::uint64_t>* blocksBegun);
  bool IsMade() const { return m_made; }
  std::size_t Size() const { return m_made ? m_texts.Size() : 0; }
  bool Has(int program) const { return m_made && program >= 0 && program < kProgramValueCount; }
  // The text itself; the window thread is the only writer. Empty outside the store.
  const std::string& Get(int program) const;
  // blocksBegun: the count of the scheduler whose engine may read the texts, null when none
  // does (the old copy then goes at once). Outside the store: nothing.
  void Set(int program, const std::string& text, const std::atomic<std::uint64_t>* blocksBegun);
  // Replaced copies kept for readers (tests).
  std::size_t RetiredCount() const { return m_texts.RetiredCount(); }

  // Audio thread: the program's text into out (which allocates only when it is too small);
  // empty outside the store.
  void CopyTo(int program, std::string& out) const;

 private:
  // The program's text, or one past the texts (which reads empty and takes nothing) outside the
  // store.
  std::size_t Slot(int program) const;

  PublishedTexts m_texts{kProgramValueCount};
  bool m_made = false;
};
