// Arbitrary formula texts and x values: the evaluator answers one of its codes and never
// crashes or hangs (nesting and text length are bounded).
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "widgets/evaluator.h"

namespace {

const char* NoEnvironment(const char*) { return "1.5"; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  double x = 0.0;
  if (size >= sizeof x) {
    std::memcpy(&x, data, sizeof x);
    data += sizeof x;
    size -= sizeof x;
  }
  static Evaluator evaluator(&NoEnvironment);  // variables carry over between inputs, as in use
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  double result = 0.0;
  int assigned = 0;
  const int code = evaluator.Evaluate(text, &result, &assigned);
  if (code < 0 || code > Evaluator::kEmptyExpression || (assigned != 0 && assigned != 1)) std::abort();
  evaluator.EvaluateAt(text, x);
  // One parse for several x gives what a parse at each gives, bit for bit.
  const std::array<double, 4> xs = {x, 0.0, -x, x * 0.5 + 1.0};
  std::array<double, 4> each{};
  evaluator.EvaluateEach(text, xs, each);
  for (std::size_t i = 0; i < xs.size(); ++i) {
    const double single = evaluator.EvaluateAt(text, xs[i]);
    if (std::memcmp(&single, &each[i], sizeof single) != 0) std::abort();
  }
  return 0;
}
