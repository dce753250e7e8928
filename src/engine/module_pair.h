// An engine module whose work is split over two engine objects that the sort sees apart (the two
// halves of a feedback delay). Its document module makes the companion through the first half,
// sets it up from itself and lets the two link.
#pragma once

#include <memory>

class ug_base;

class ModulePair {
 public:
  // A new companion, not yet set up or linked.
  virtual std::unique_ptr<ug_base> CreateCompanion() const = 0;
  // Links this half and the companion to each other.
  virtual void LinkCompanion(ug_base& companion) = 0;

 protected:
  ~ModulePair() = default;
};
