// A short MIDI message packed as the engine's MIDI buffers carry it: status in the low byte.
#pragma once

inline int Msg(int status, int d1 = 0, int d2 = 0) { return status | d1 << 8 | d2 << 16; }
