/*
 * Declares the four plugs of UFreqResp, an audio input, two audio outputs and a number of test
 * points given as 20, none tied to a member variable.
 */
#include "modules/analysis/ufreq_resp.h"

#include "registry/module_class_binding.h"

OV_ENGINE_CLASS(UFreqResp);

void UFreqResp::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(nullptr, "Signal in", DR_IN, PT_AUDIO, "0", "", 0x200, "");
  declarations.emplace_back(nullptr, "Osc Freq", DR_OUT, PT_AUDIO, "", "", 0, "");
  declarations.emplace_back(nullptr, "Flt Freq", DR_OUT, PT_AUDIO, "", "", 0, "");
  declarations.emplace_back(nullptr, "Number of test points", DR_PARAMETER, PT_DOUBLE, "20", "", 0, "");
}
