#include "plugin/param_info.h"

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
  SetCachedValue(parameter.GetValueNormalised());
}

void param_info::OnNotify(Notifier* source, int code, void* extra) {
  if (parameter_ == nullptr || source != parameter_) return;
  if (code == notify_code::kGoingAway) {
    StopWatching();
    return;
  }
  if (code != notify_code::kValueChanged) return;
  const bool from_patch = NotifiedValue(extra) == 1;
  if (from_patch && changed_.load(std::memory_order_acquire)) return;
  const float value = parameter_->GetValueNormalised();
  if (value == GetCachedValue()) return;
  SetCachedValue(value);
  const bool tell_host =
      parameter_->IsOutput() || (!from_patch && !setting_from_host_ && parameter_->CanBeAutomated());
  if (tell_host) effect_->setParameterAutomated(index_, value);
}
