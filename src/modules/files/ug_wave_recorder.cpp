/*
 * Builds the recorder's plug list from three declaring helpers of its base, and binds the class to
 * the engine.
 */
#include "modules/files/ug_wave_recorder.h"

#include "registry/module_class_binding.h"

void ug_wave_recorder::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  DeclareInputsAndName(declarations);
  DeclareFormat(declarations);
  DeclareTimeAndReports(declarations, "Time Limit");
}

OV_ENGINE_CLASS(ug_wave_recorder);
