// The outside drive's deterministic nestings: seeded sequences of host steps, some answering a
// notice with a block that changes program and a dispatcher call.
#pragma once

#include "plugin/effect/raw_vst_host.h"

namespace outside_host {

struct NestingOptions {
  unsigned seed = 1;
  int count = 200;
  int controls = 8;
  int heard = 8;
  bool ardour = false;  // every updateDisplay answered with effEditIdle at once
  bool end_only = false;  // the host reads only once settled, and the bank
  bool idle_checks = false;  // the host reads only after an idle, not after every step
  bool late_controllers = false;  // no controller before a program change of its block
  bool seed_notices = false;  // with ardour: the notices of every case, not only of those that disagreed
  bool unsorted = false;  // a block's events in any order, not by frame
};

// Prints each disagreement's shortest sequence; the number of sequences that disagreed.
int RunNestings(const RawLibrary& library, const NestingOptions& options);
// The hand-made sequences, each with its result; the number that disagreed.
int RunCases(const RawLibrary& library, const NestingOptions& options);

}  // namespace outside_host
