/*
 * Gives Ctl_PeakMeter its class record, schema 1, and its document class binding.
 */
#include "modules/ui/meter_panels.h"
#include "registry/module_class_binding.h"

const platform::archive::ClassRecord Ctl_PeakMeter::kClassRecord =
    platform::archive::ClassRecord::For<Ctl_PeakMeter>("Ctl_PeakMeter", 1);

OV_DOCUMENT_CLASS(Ctl_PeakMeter);
