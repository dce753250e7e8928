/*
 * Computes each sample from the engine clock, while Open schedules one call per script entry. The
 * calls carry no entry of their own: each takes the next one in the list, so the script has to be
 * in ascending time order.
 */
#include "support/scripted_feed.h"

#include <utility>

namespace engine_test {

ScriptedFeed::ScriptedFeed(Signal signal, std::vector<Change> script)
    : signal_(std::move(signal)), script_(std::move(script)) {}

void ScriptedFeed::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(nullptr, "Out", DR_OUT, PT_AUDIO, "0", "", 0, "", &out_);
}

void ScriptedFeed::Open() {
  ug_base::Open();
  SetProcessRoutine(&ScriptedFeed::Stream);
  if (script_.empty() || script_.front().time > 0) GetPlug(0)->SetState(GetSampleClock(), ST_RUN);
  for (const Change& change : script_) ScheduleCall(change.time, &ScriptedFeed::Announce);
}

void ScriptedFeed::Announce() { GetPlug(0)->SetState(GetSampleClock(), script_[next_++].state); }

void ScriptedFeed::Stream(int offset, int count) {
  // The clock counts as the time of the sample at offset, not of the block's start.
  for (int i = 0; i < count; ++i) out_[offset + i] = signal_(GetSampleClock() + i);
}

}  // namespace engine_test
