#pragma once
// One parameter's values across the population of the genetic patch search, one value per
// member. Only list parameters (16-bit values) and double parameters take part in the search,
// so only they keep values; the search itself breeds and applies them.

#include <cstdint>
#include <vector>

class generic_parameter;

class gp_array {
 public:
  // kind: the parameter's data type. A negative count makes an empty array.
  gp_array(generic_parameter* parameter, int count, int kind);

  int GetCount() const { return m_count; }
  int GetKind() const { return m_kind; }
  generic_parameter* GetParameter() const { return m_parameter; }

  // Outside the array, or for a kind that keeps no such value: nothing, and 0 when read.
  void SetIntValue(int index, int value);
  void SetFloatValue(int index, double value);
  int GetIntValue(int index) const;
  double GetFloatValue(int index) const;

  // The owning parameter fills the array.
  void Randomise();
  // The child member takes parent A's value or parent B's, each by an even draw of the
  // process's 15-bit generator: a list value may then mutate (one draw in 4096) to any value of
  // the parameter's range, a double moves by at most 0.0025 (unbounded). Other kinds draw
  // nothing. Members outside the array change nothing.
  void Crossover(int child, int parentA, int parentB);
  // The member's value as the parameter's value text: "%d" for lists, "%f" for doubles.
  void ApplyToParameter(int member);

 private:
  bool Holds(int index) const { return index >= 0 && index < m_count; }

  generic_parameter* m_parameter;
  int m_count;
  int m_kind;
  std::vector<std::int16_t> m_lists;
  std::vector<double> m_doubles;
};
