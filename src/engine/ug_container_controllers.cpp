// The container's side of MIDI automation: its controls filed by controller number, controller
// values relayed to them, and their values sent out through the automation output.

#include "engine/midi_automation_output.h"
#include "engine/ug_container.h"
#include "engine/ug_control.h"

namespace {

// NRPN and RPN controls hear the Data Entry controller.
int ListFor(int controller) {
  if (controller == midi_controllers::kNrpn || controller == midi_controllers::kRpn) return midi_controllers::kDataEntry;
  return controller;
}

bool TakesPart(const ug_control& control, int rpn, int nrpn) {
  switch (control.GetControllerId()) {
    case midi_controllers::kNrpn: return control.GetNrpn() == nrpn;
    case midi_controllers::kRpn: return control.GetNrpn() == rpn;
    default: return true;
  }
}

}  // namespace

void ug_container::RefileController(ug_control& control) {
  controllers_.File(control, ListFor(control.GetControllerId()));
}

void ug_container::SendControllerValue(sample_clock time, int controller, int rpn, int nrpn, float value) {
  for (ug_control* control = controllers_.First(controller); control != nullptr;
       control = ControllerLists::Next(*control)) {
    if (TakesPart(*control, rpn, nrpn)) control->QueueValueNormalised(time, controller, value);
  }
}

void ug_container::SendAllControllers(sample_clock time) {
  auto* output = dynamic_cast<MidiAutomationOutput*>(midi_automation_output_);
  if (output == nullptr) return;
  for (int list = 0; list < midi_controllers::kCount; ++list) {
    for (ug_control* control = controllers_.First(list); control != nullptr; control = ControllerLists::Next(*control)) {
      output->SendAutomation(time, control->GetControllerId(), control->GetNrpn(), control->GetValueNormalised());
    }
  }
}

void ug_container::SendToAutomationOutput(sample_clock time, int controller, int nrpn, float value) {
  if (auto* output = dynamic_cast<MidiAutomationOutput*>(midi_automation_output_)) {
    output->SendAutomation(time, controller, nrpn, value);
  }
}
