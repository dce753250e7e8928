#include "oscillator_patch.h"

namespace signal_test {

void FixInputs(engine_test::EngineBench& bench, ug_base& module,
               const std::map<std::string, std::string>& values) {
  std::vector<InterfaceObject> declarations;
  module.DeclarePlugs(declarations);
  for (std::size_t i = 0; i < declarations.size(); ++i) {
    const InterfaceObject& declaration = declarations[i];
    if (declaration.GetDirection() == DR_OUT) continue;
    if (module.GetPlug(static_cast<int>(i))->HasConnectors()) continue;
    const auto given = values.find(declaration.GetName());
    bench.SetFixed(module, static_cast<int>(i), given != values.end() ? given->second : declaration.GetDefault());
  }
}

OscillatorPatch::OscillatorPatch(engine_test::BenchConfig config)
    : bench(config), osc(bench.Add<ug_oscillator2>()) {}

void OscillatorPatch::Fix(const std::map<std::string, std::string>& values) {
  FixInputs(bench, osc, values);
  out = &bench.Capture(osc, "Audio Out");
}

std::vector<float> OscillatorPatch::Render(std::int64_t samples, sample_clock from) {
  out->Reserve(static_cast<std::size_t>(samples));
  bench.Run(samples);
  return out->From(from);
}

}  // namespace signal_test
