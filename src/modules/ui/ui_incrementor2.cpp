/*
 * Registers the module's class; here a changed variable, not a control event, leads to
 * StepOnRelease.
 */
#include "modules/ui/ui_incrementor2.h"

#include "registry/module_class_binding.h"

const platform::archive::ClassRecord ui_incrementor2::kClassRecord =
    platform::archive::ClassRecord::For<ui_incrementor2>("ui_incrementor2", 1);

OV_DOCUMENT_CLASS(ui_incrementor2);

ui_incrementor2::ui_incrementor2(Module_Info* type) : ListIncrementor(type) {}
