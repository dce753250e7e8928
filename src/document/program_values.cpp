/*
 * Program texts reached through one range check: Slot turns a program number into an index, and a
 * program outside the store shares the index one past the texts.
 */
#include "document/program_values.h"

std::size_t ProgramTexts::Slot(int program) const {
  return Has(program) ? static_cast<std::size_t>(program) : m_texts.Size();
}

// Writes to m_texts directly, because Set goes through Slot, which points past the texts until
// m_made is true.
void ProgramTexts::Make(const std::atomic<std::uint64_t>* blocksBegun) {
  for (std::size_t i = 0; i < m_texts.Size(); ++i) m_texts.Set(i, "", blocksBegun);
  m_made = true;
}

const std::string& ProgramTexts::Get(int program) const { return m_texts.Get(Slot(program)); }

void ProgramTexts::Set(int program, const std::string& text, const std::atomic<std::uint64_t>* blocksBegun) {
  m_texts.Set(Slot(program), text, blocksBegun);
}

void ProgramTexts::CopyTo(int program, std::string& out) const { m_texts.CopyTo(Slot(program), out); }
