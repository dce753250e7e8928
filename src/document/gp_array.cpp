#include "document/gp_array.h"

#include <algorithm>

#include "document/generic_parameter.h"

gp_array::gp_array(generic_parameter* parameter, int count, int kind)
    : m_parameter(parameter), m_count(std::max(count, 0)), m_kind(kind) {
  if (kind == PT_ENUM) m_lists.resize(static_cast<std::size_t>(m_count));
  if (kind == PT_DOUBLE) m_doubles.resize(static_cast<std::size_t>(m_count));
}

void gp_array::SetIntValue(int index, int value) {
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
