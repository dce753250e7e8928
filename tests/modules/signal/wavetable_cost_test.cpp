// What a wavetable set's build costs, counted as the sines and cosines it takes of the
// runtime library: the test program's own sinl and cosl count the calls, then pass them on.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <cmath>

#include "modules/signal/oscillator_wavetables.h"

namespace {

long g_trig_calls = 0;

template <class Routine>
Routine Next(const char* name) {
  return reinterpret_cast<Routine>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" long double sinl(long double x) noexcept {
  static const auto real = Next<long double (*)(long double)>("sinl");
  ++g_trig_calls;
  return real(x);
}

extern "C" long double cosl(long double x) noexcept {
  static const auto real = Next<long double (*)(long double)>("cosl");
  ++g_trig_calls;
  return real(x);
}

namespace {

// The first start builds these; each sine of a large angle cost about a microsecond.
TEST(WavetableCost, ASetTakesAFewThousandSinesNotOnePerPointAndPartial) {
  struct Case {
    const char* name;
    WavetableKind kind;
    bool smooth;
  };
  for (const Case& c : {Case{"smooth saw", WavetableKind::kSaw, true}, Case{"triangle", WavetableKind::kTriangle, false}}) {
    SCOPED_TRACE(c.name);
    WavetableSet set;
    BuildWavetableSet(set, c.kind, c.smooth);  // what is made once per process
    g_trig_calls = 0;
    BuildWavetableSet(set, c.kind, c.smooth);
    // The Hamming weights of each table, and nothing per point.
    EXPECT_LT(g_trig_calls, 5000);
    if (c.smooth) {
      EXPECT_GT(g_trig_calls, 0) << "the calls are counted";
    }
  }
}

}  // namespace
