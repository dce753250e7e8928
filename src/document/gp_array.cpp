/*
 * Stores one parameter's values for a population, as 16-bit ints or doubles according to the kind.
 * Randomise hands the array to the parameter, which writes back through the setters; Crossover
 * breeds a child from two members, and ApplyToParameter turns one member's value into text for the
 * parameter.
 */
#include "document/gp_array.h"

#include <algorithm>

#include "document/generic_parameter.h"
#include "platform/os/numbers.h"
#include "platform/os/random.h"

namespace {

// A draw of the generator as a fraction of its range, 0 to 1.
double Fraction() { return platform::os::Rand() / static_cast<double>(platform::os::kRandMax); }

constexpr int kMutationMask = 0xFFF;  // a draw whose low 12 bits are clear: 1 in 4096
constexpr double kDrift = 0.005;

}  // namespace

gp_array::gp_array(generic_parameter* parameter, int count, int kind)
    : m_parameter(parameter), m_count(std::max(count, 0)), m_kind(kind) {
  // Only the vector of the kind is sized; the other stays empty, so each accessor must test the
  // kind before it indexes.
  if (kind == PT_ENUM) m_lists.resize(static_cast<std::size_t>(m_count));
  if (kind == PT_DOUBLE) m_doubles.resize(static_cast<std::size_t>(m_count));
}

void gp_array::SetIntValue(int index, int value) {
  // The cast keeps the low 16 bits: 40000 reads back as -25536.
  if (m_kind == PT_ENUM && Holds(index)) m_lists[static_cast<std::size_t>(index)] = static_cast<std::int16_t>(value);
}

void gp_array::SetFloatValue(int index, double value) {
  if (m_kind == PT_DOUBLE && Holds(index)) m_doubles[static_cast<std::size_t>(index)] = value;
}

int gp_array::GetIntValue(int index) const {
  return m_kind == PT_ENUM && Holds(index) ? m_lists[static_cast<std::size_t>(index)] : 0;
}

double gp_array::GetFloatValue(int index) const {
  return m_kind == PT_DOUBLE && Holds(index) ? m_doubles[static_cast<std::size_t>(index)] : 0.0;
}

void gp_array::Randomise() {
  if (m_parameter != nullptr) m_parameter->Randomise(*this);
}

void gp_array::Crossover(int child, int parentA, int parentB) {
  if (m_kind != PT_ENUM && m_kind != PT_DOUBLE) return;
  if (!Holds(child) || !Holds(parentA) || !Holds(parentB)) return;
  const int parent = Fraction() > 0.5 ? parentA : parentB;
  if (m_kind == PT_DOUBLE) {
    SetFloatValue(child, GetFloatValue(parent) + (Fraction() - 0.5) * kDrift);
    return;
  }
  int value = GetIntValue(parent);
  // This draw happens for every list child, mutated or not, and a mutation takes one more.
  if ((platform::os::Rand() & kMutationMask) == 0) {
    const int min = m_parameter != nullptr ? m_parameter->GetMinimum() : 0;
    const int max = m_parameter != nullptr ? m_parameter->GetMaximum() : 0;
    // A range of 0 to 3 and a fraction of 0.6 give 1.8 + 0.5 = 2.3, so 2.
    value = max == min ? min : static_cast<int>(min + Fraction() * (static_cast<double>(max) - min) + 0.5);
  }
  SetIntValue(child, value);
}

void gp_array::ApplyToParameter(int member) {
  if (m_parameter == nullptr || !Holds(member)) return;
  if (m_kind == PT_ENUM) m_parameter->SetValueText(platform::os::FormatInt(GetIntValue(member)));
  if (m_kind == PT_DOUBLE) m_parameter->SetValueText(platform::os::FormatFixed(GetFloatValue(member), 6));
}
