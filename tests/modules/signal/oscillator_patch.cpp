#include "oscillator_patch.h"

namespace signal_test {

void FixInputs(engine_test::EngineBench& bench, ug_base& module,
               const std::map<std::string, std::string>& values) {
  std::vector<InterfaceObject> declarations;
  module.DeclarePlugs(declarations);
  // By plug, each with its declaration: a module built from a document holds a plug per copy of
  // a repeated declaration, so plug and declaration indexes part after the first.
  for (int plug = 0; plug < module.GetPlugCount(); ++plug) {
    const UPlug& p = *module.GetPlug(plug);
    if (p.GetDirection() == DR_OUT || p.HasConnectors()) continue;
    const InterfaceObject& declaration = declarations[static_cast<std::size_t>(p.GetDeclarationIndex())];
    const auto given = values.find(declaration.GetName());
    bench.SetFixed(module, plug, given != values.end() ? given->second : declaration.GetDefault());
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
