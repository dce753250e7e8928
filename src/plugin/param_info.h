// One host parameter of the plug-in: it watches one document parameter and tells the host when
// the parameter changes, and it carries the host's own changes to the engine (cached value and
// changed flag, read by the effect at the next block). The cached value is the newest by stamp
// of the host's values, the document's notices and what the engine control plays, which the
// audio thread publishes to it; getParameter answers it.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "document/notifier.h"
#include "engine/value_stamp.h"
#include "engine/wait_list.h"

class AudioEffect;
class generic_parameter;

class param_info : public Notifiable {
 public:
  param_info() = default;
  ~param_info() override;  // stops listening
  param_info(const param_info&) = delete;
  param_info& operator=(const param_info&) = delete;

  // Window thread: watches the parameter for the host's parameter index and caches its
  // normalised value.
  void Init(AudioEffect& effect, generic_parameter& parameter, int index);
  // Any thread: false for a parameter that only shows the patch (an output, or one the host
  // cannot automate), whose value the host cannot set.
  bool TakesHostValues() const { return takes_host_values_; }

  // Code 8: the parameter goes; code 31: its value changed. The document's value is taken when
  // its stamp is at least as new as the cached one's and the patch does not play another
  // program than the document's, and then sent to the host
  // (setParameterAutomated) when the parameter is an output (a meter), or when the change came
  // from the user (extra not 1), not from the host itself, and the parameter can be automated.
  void OnNotify(Notifier* source, int code, void* extra) override;

  int GetIndex() const { return index_; }
  // Null once the parameter is gone.
  generic_parameter* GetParameter() const { return parameter_; }

  // The host's threads and the audio thread share these without a lock.
  float GetCachedValue() const { return value_.Load().value; }
  StampedValue GetCachedStamped() const { return value_.Load(); }
  AtomicStampedValue& GetCachedCell() { return value_; }
  // The host's value, stamped now; false when a newer one came first. Kept apart too: the
  // cached value may show a newer notice (a program chosen again) before the document and the
  // engine take the host's value, which they weigh by its own stamp.
  bool SetHostValue(float value) {
    const StampedValue offered{NextValueStamp(), value};
    if (!value_.StoreIfNewer(offered)) return false;
    host_value_.StoreIfNewer(offered);
    return true;
  }
  StampedValue GetHostValue() const { return host_value_.Load(); }
  // Set by the host's setParameter, taken by the first of the document and the engine to take
  // the value.
  void MarkChanged() { changed_.store(true, std::memory_order_release); }
  bool TakeChanged() { return changed_.exchange(false, std::memory_order_acq_rel); }
  bool IsChanged() const { return changed_.load(std::memory_order_acquire); }

  // The effect's lists of parameters whose host value waits for the document and for the engine.
  WaitList<param_info>::Link document_wait;
  WaitList<param_info>::Link engine_wait;

  // Raised while the effect sets the document parameter itself, so that the change is not echoed
  // back to the host.
  void SetSettingFromHost(bool setting) { setting_from_host_ = setting; }
  bool IsSettingFromHost() const { return setting_from_host_; }

 private:
  void StopWatching();

  int index_ = 0;
  generic_parameter* parameter_ = nullptr;
  AtomicStampedValue value_;
  AtomicStampedValue host_value_;  // the newest the host set
  AudioEffect* effect_ = nullptr;
  std::atomic<bool> changed_{false};
  bool setting_from_host_ = false;
  bool takes_host_values_ = false;  // fixed at Init
};

// Raises one byte of every host parameter (a setter of param_info) for its lifetime.
class HostParameterScope {
 public:
  using Setter = void (param_info::*)(bool);
  HostParameterScope(const std::vector<std::unique_ptr<param_info>>& entries, Setter setter)
      : entries_(entries), setter_(setter) {
    for (const auto& entry : entries_) ((*entry).*setter_)(true);
  }
  ~HostParameterScope() {
    for (const auto& entry : entries_) ((*entry).*setter_)(false);
  }
  HostParameterScope(const HostParameterScope&) = delete;
  HostParameterScope& operator=(const HostParameterScope&) = delete;

 private:
  const std::vector<std::unique_ptr<param_info>>& entries_;
  Setter setter_;
};
