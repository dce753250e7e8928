/*
 * Supplies the class record and document class binding that Ctl_PushButton's header only declares.
 */
#include "modules/ui/ctl_push_button.h"

#include "registry/module_class_binding.h"

const platform::archive::ClassRecord Ctl_PushButton::kClassRecord =
    platform::archive::ClassRecord::For<Ctl_PushButton>("Ctl_PushButton", 1);

OV_DOCUMENT_CLASS(Ctl_PushButton);
