/*
 * Holds the editor base's out-of-line virtual destructor, which anchors its vtable here.
 */
#include "platform/vst/aeff_editor.h"

AEffEditor::~AEffEditor() = default;
