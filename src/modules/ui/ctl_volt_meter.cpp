/*
 * Gives Ctl_VoltMeter its class record, schema 1, and its document class binding.
 */
#include "modules/ui/meter_panels.h"
#include "registry/module_class_binding.h"

const platform::archive::ClassRecord Ctl_VoltMeter::kClassRecord =
    platform::archive::ClassRecord::For<Ctl_VoltMeter>("Ctl_VoltMeter", 1);

OV_DOCUMENT_CLASS(Ctl_VoltMeter);
