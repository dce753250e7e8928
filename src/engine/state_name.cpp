/*
 * Maps a stream state to a string literal, which the caller must not free.
 */
#include "engine/state_name.h"

#include "engine/engine_types.h"

const char* GetStatString(int state) {
  switch (state) {
    case ST_STOP: return "ST_STOP";
    case ST_STATIC: return "ST_STATIC";
    case ST_RUN: return "ST_RUN";
    default: return "GetStatString ERROR";
  }
}
