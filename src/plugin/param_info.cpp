#include "plugin/param_info.h"

#include <algorithm>

#include "document/generic_parameter.h"
#include "platform/vst/audio_effect.h"

param_info::~param_info() { StopWatching(); }

void param_info::StopWatching() {
  if (parameter_ != nullptr) parameter_->RemoveListener(this);
  parameter_ = nullptr;
}

void param_info::Init(AudioEffect& effect, generic_parameter& parameter, int index) {
  StopWatching();
  effect_ = &effect;
  index_ = index;
  parameter_ = &parameter;
  takes_host_values_ = !parameter.IsOutput() && parameter.CanBeAutomated();
  parameter.AddListener(this);
  value_.Exchange({parameter.GetChangeStamp(), parameter.GetValueNormalised()});
}

void param_info::OnNotify(Notifier* source, int code, void* extra) {
  if (parameter_ == nullptr || source != parameter_) return;
  if (code == notify_code::kGoingAway) {
    StopWatching();
    return;
  }
  if (code != notify_code::kValueChanged) return;
  // A value of the program the document holds while the patch plays another, which the host
  // reads (the engine publishes it): the host hears of the document's when the document follows.
  if (parameter_->PatchPlaysAnotherProgram()) return;
  const bool from_patch = NotifiedValue(extra) == 1;
  const float value = parameter_->GetValueNormalised();
  const StampedValue cached = value_.Load();
  // A parameter that keeps no stamps changes as it tells; a value made after the document's (a
  // host value set during this very notice) stays.
  std::uint64_t stamp = parameter_->GetChangeStamp();
  if (stamp == 0) stamp = NextValueStamp();
  // What the host holds is of the program left, however new, unless it is a host value that
  // waits for the document (which stores it next, as newer).
  if (parameter_->TellsProgramBeforeEngine() && !IsChanged()) stamp = std::max(stamp, cached.stamp);
  if (!value_.StoreIfNewer({stamp, value}, true) || value == cached.value) return;
  const bool tell_host =
      parameter_->IsOutput() || (!from_patch && !setting_from_host_ && parameter_->CanBeAutomated());
  if (tell_host) effect_->setParameterAutomated(index_, value);
}
