/*
 * Binds the meter class and declares its plugs in order: signal input, response choice, then MIDI
 * plugs.
 */
#include "modules/signal/ug_led.h"
#include "registry/module_class_binding.h"

OV_ENGINE_CLASS(ug_peak_meter);

void ug_peak_meter::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  DeclareSignalIn(declarations);
  declarations.emplace_back(&response_, "Response", DR_IN, PT_ENUM, "0", "Decibel, Linear", 0, "");
  DeclareMidiPlugs(declarations);
}
