#pragma once
// The document's views keep their rectangles and points in the platform's geometry.

#include "platform/gfx/geometry.h"

using platform::gfx::Point;
using platform::gfx::Rect;
