#include "document/program_values.h"

#include <algorithm>

namespace {

const std::string& EmptyText() {
  static const std::string empty;
  return empty;
}

}  // namespace

ProgramTexts::ProgramTexts() = default;

ProgramTexts::~ProgramTexts() {
  for (std::atomic<const std::string*>& text : m_texts) delete text.load(std::memory_order_relaxed);
}

void ProgramTexts::Make(const std::atomic<std::uint64_t>* blocksBegun) {
  for (std::size_t i = 0; i < m_texts.size(); ++i) Replace(i, std::make_unique<const std::string>(), blocksBegun);
  m_made = true;
}

const std::string& ProgramTexts::Get(int program) const {
  if (!Has(program)) return EmptyText();
  const std::string* text = m_texts[static_cast<std::size_t>(program)].load(std::memory_order_relaxed);
  return text != nullptr ? *text : EmptyText();
}

void ProgramTexts::Set(int program, const std::string& text, const std::atomic<std::uint64_t>* blocksBegun) {
  if (!Has(program)) return;
  Replace(static_cast<std::size_t>(program), std::make_unique<const std::string>(text), blocksBegun);
}

void ProgramTexts::Replace(std::size_t index, std::unique_ptr<const std::string> text,
                           const std::atomic<std::uint64_t>* blocksBegun) {
  Collect(blocksBegun);
  // The new copy is published before the count is read: a reader that still found the old one
  // did so in a block that the stamp counts.
  std::unique_ptr<const std::string> old(m_texts[index].exchange(text.release(), std::memory_order_seq_cst));
  if (old == nullptr) return;
  if (blocksBegun == nullptr) return;
  m_retired.push_back({std::move(old), blocksBegun->load(std::memory_order_seq_cst)});
}

void ProgramTexts::Collect(const std::atomic<std::uint64_t>* blocksBegun) {
  if (m_retired.empty()) return;
  if (blocksBegun == nullptr) {
    m_retired.clear();
    return;
  }
  const std::uint64_t begun = blocksBegun->load(std::memory_order_seq_cst);
  std::erase_if(m_retired, [begun](const Retired& retired) { return begun > retired.stamp; });
}

void ProgramTexts::CopyTo(int program, std::string& out) const {
  const std::string* text =
      Has(program) ? m_texts[static_cast<std::size_t>(program)].load(std::memory_order_seq_cst) : nullptr;
  if (text != nullptr) {
    out.assign(*text);
  } else {
    out.clear();
  }
}
