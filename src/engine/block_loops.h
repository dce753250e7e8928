// Element-wise loops over sample blocks, four samples per step in SSE registers. At -O2 the
// compiler vectorises only loops whose trip count it knows, so the four-wide body is written
// with vector types; each lane does the same single float operation as the plain loop, so the
// results are the same bits. `out` may be one of the inputs (in place), but not overlap it
// otherwise.
#pragma once

#include <cstring>

namespace block_loops {

using Float4 = float __attribute__((vector_size(16)));

inline Float4 Load(const float* from) {
  Float4 value;
  std::memcpy(&value, from, sizeof value);
  return value;
}

inline void Store(float* to, Float4 value) { std::memcpy(to, &value, sizeof value); }

// out[i] = step(in[i]...) for i < count; `step` takes and answers float or Float4 alike.
template <typename Step, typename... In>
inline void Map(float* out, int count, Step step, const In*... in) {
  int i = 0;
  for (; i + 4 <= count; i += 4) Store(out + i, step(Load(in + i)...));
  for (; i < count; ++i) out[i] = step(in[i]...);
}

// out = gain x in
inline void Scale(float* out, const float* in, float gain, int count) {
  Map(out, count, [gain](auto x) { return gain * x; }, in);
}

// out = in + constant
inline void Offset(float* out, const float* in, float constant, int count) {
  Map(out, count, [constant](auto x) { return constant + x; }, in);
}

// out = out + in
inline void Accumulate(float* out, const float* in, int count) {
  Map(out, count, [](auto sum, auto x) { return sum + x; }, out, in);
}

}  // namespace block_loops
