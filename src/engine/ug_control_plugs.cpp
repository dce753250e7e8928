/*
 * Averages the samples of each audio input as blocks run and publishes the averages that moved,
 * for another thread to read through atomics. Open makes the carriers and starts two activities:
 * Accumulate as the process routine, and Publish as a call that schedules its own successor.
 * HandlePlugState passes on texts, starts both again after an input change and works out whether
 * Publish may wind down.
 */
#include "engine/ug_control_plugs.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/connector.h"
#include "engine/module_document.h"
#include "engine/ov_audio_master.h"

void ug_control_plugs::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(nullptr, "", DR_OUT, PT_AUDIO, "", "", 0x144, "");
}

void ug_control_plugs::CreateBuffers() {
  ug_base::CreateBuffers();
  for (int i = 0; i < GetPlugCount(); ++i) {
    if (GetPlug(i)->GetDatatype() != PT_AUDIO) GetPlug(i)->CreateBuffer();
  }
}

void ug_control_plugs::Open() {
  publish_interval_ = static_cast<int>(GetAudioMaster()->GetSampleRate()) / 10;
  ug_base::Open();
  SetProcessRoutine(&ug_control_plugs::Accumulate);
  carriers_.clear();
  for (int i = 1; i < GetPlugCount(); ++i) {
    // The sample pointer is taken once here, so each input must already refer to its source's
    // block when Open runs; one without a block keeps null and is skipped in Accumulate.
    const UPlug& plug = *GetPlug(i);
    if (plug.GetDirection() == DR_IN && plug.GetDatatype() == PT_AUDIO) carriers_.emplace_back(plug.GetSamplePtr(), i);
  }
  ScheduleCall(GetSampleClock(), &ug_control_plugs::Publish);
  publish_scheduled_ = true;
}

void ug_control_plugs::Accumulate(int offset, int count) {
  for (AudioCarrier& carrier : carriers_) {
    if (carrier.samples == nullptr) continue;
    const float* const from = carrier.samples + offset;
    // With 100 samples of 1.0 and an old average of 0, the sum is 100 and the average (100 + 900 *
    // 0) * 0.001 = 0.1; the next such block gives (100 + 900 * 0.1) * 0.001 = 0.19.
    const float sum = std::accumulate(from, from + count, 0.0f);
    // A span longer than the average's own gives its mean: the old value's weight would turn
    // negative and the average diverge.
    const float average = count > kAverageSpan
                              ? sum / static_cast<float>(count)
                              : (sum + static_cast<float>(kAverageSpan - count) * carrier.average.load(std::memory_order_relaxed)) * 0.001f;
    carrier.average.store(average, std::memory_order_relaxed);
  }
}

void ug_control_plugs::Publish() {
  bool any_changed = false;
  for (AudioCarrier& carrier : carriers_) {
    const float average = carrier.average.load(std::memory_order_relaxed);
    // Measured against the last published value, not the previous average, so a slow drift adds up
    // until it is published.
    if (std::fabs(carrier.last_published - average) < kLeastMove) continue;
    carrier.last_published = average;
    // The release store comes after the average's: a reader that acquires the mark sees an average
    // at least this recent.
    carrier.changed.store(true, std::memory_order_release);
    any_changed = true;
  }
  if (any_changed) RequestGuiUpdate();
  if (stop_after_publish_) {
    publish_scheduled_ = false;
    SetProcessRoutine(&ug_base::SleepRoutine);
  } else {
    SetProcessRoutine(&ug_control_plugs::Accumulate);
    ScheduleCallAfter(publish_interval_, &ug_control_plugs::Publish);
  }
  // Set after the test above, so the Publish that finds all inputs static still schedules one
  // more, and that one goes to sleep.
  if (all_inputs_static_) stop_after_publish_ = true;
}

void ug_control_plugs::HandlePlugState(sample_clock, connector& from, state_type) {
  const UPlug& plug = from.GetDestination();
  if (plug.GetDatatype() != PT_AUDIO) {
    auto* receiver = dynamic_cast<TextValueReceiver*>(GetDocument());
    const std::string* text = plug.GetText();
    if (plug.GetDatatype() == PT_TEXT && receiver != nullptr && text != nullptr) {
      receiver->SetTextValue(IndexOfPlug(plug), *text);
    }
    RequestGuiUpdate();
  }
  all_inputs_static_ = true;
  for (int i = 0; i < GetPlugCount(); ++i) {
    const UPlug& input = *GetPlug(i);
    if (input.GetDirection() == DR_IN && input.GetDatatype() == PT_AUDIO && input.GetState() == ST_RUN) {
      all_inputs_static_ = false;
    }
  }
  SetProcessRoutine(&ug_control_plugs::Accumulate);
  // Without this test each input change would start a further chain of Publish calls beside the
  // running one.
  if (!publish_scheduled_) {
    publish_scheduled_ = true;
    ScheduleCallAfter(publish_interval_, &ug_control_plugs::Publish);
  }
  stop_after_publish_ = false;
}
