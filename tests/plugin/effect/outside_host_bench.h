// The outside drive's timings through a copy of the built library: a host call right after each
// setParameter, and the editor idle after a block that moved every parameter beside the same
// values set with the engine stopped, at 100, 1,000 and 5,000 controls.
#pragma once

namespace outside_host {

void RunBench();

}  // namespace outside_host
