/*
 * Gives Ctl_LED its archive class record and its document class binding.
 */
#include "modules/ui/meter_panels.h"
#include "registry/module_class_binding.h"

const platform::archive::ClassRecord Ctl_LED::kClassRecord =
    platform::archive::ClassRecord::For<Ctl_LED>("Ctl_LED", 1);

OV_DOCUMENT_CLASS(Ctl_LED);
