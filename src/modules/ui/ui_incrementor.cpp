/*
 * Registers the module's class; the stepping comes from ListIncrementor, which a control event
 * reaches through StepOnRelease.
 */
#include "modules/ui/ui_incrementor.h"

#include "registry/module_class_binding.h"

const platform::archive::ClassRecord ui_incrementor::kClassRecord =
    platform::archive::ClassRecord::For<ui_incrementor>("ui_incrementor", 1);

OV_DOCUMENT_CLASS(ui_incrementor);

ui_incrementor::ui_incrementor(Module_Info* type) : ListIncrementor(type) {}
