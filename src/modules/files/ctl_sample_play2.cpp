/*
 * Only registers the document class; its behaviour comes from the header and Ctl_Soundfont_base.
 */
#include "modules/files/ctl_sample_play2.h"

#include "registry/module_class_binding.h"

const platform::archive::ClassRecord Ctl_SamplePlay2::kClassRecord =
    platform::archive::ClassRecord::For<Ctl_SamplePlay2>("Ctl_SamplePlay2", 1);

OV_DOCUMENT_CLASS(Ctl_SamplePlay2);
