#pragma once

// The name of a stream state ("ST_STOP", "ST_STATIC", "ST_RUN"), for the monitor texts;
// "GetStatString ERROR" for any other value.
const char* GetStatString(int state);
