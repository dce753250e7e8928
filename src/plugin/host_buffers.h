#pragma once

#include <vector>

// Takes the first held.size() of the host's count buffer pointers; the rest (a host that gives
// fewer than the patch has plugs) become null.
void TakeHostBuffers(std::vector<float*>& held, float* const* buffers, int count);
