/*
 * Registers a document class whose behaviour comes from CUG unchanged.
 */
#include "document/cswitch.h"

#include "registry/module_class_binding.h"

const platform::archive::ClassRecord CSwitch::kClassRecord = platform::archive::ClassRecord::For<CSwitch>("CSwitch", 1);

OV_DOCUMENT_CLASS(CSwitch);
