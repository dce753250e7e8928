#pragma once
// The mix-in through which an editor widget follows one parameter: it is told value, list and
// editability changes, and lets go of the parameter when the parameter goes away.

#include "document/generic_parameter.h"

class ParamWatcher {
 public:
  ParamWatcher();
  ParamWatcher(const ParamWatcher&) = delete;
  ParamWatcher& operator=(const ParamWatcher&) = delete;

  virtual void OnValueChanged() = 0;
  virtual void OnListChanged() {}
  virtual void OnEditableChanged() {}
  // Stops listening to the watched parameter.
  virtual ~ParamWatcher();
  // Stops listening to the parameter watched so far; with a parameter, listens to it and calls
  // OnValueChanged once.
  virtual void SetParameter(generic_parameter* parameter);

  generic_parameter* GetParameter() const { return m_parameter; }

 private:
  class Helper final : public Notifiable {
   public:
    explicit Helper(ParamWatcher& watcher) : m_watcher(watcher) {}
    void OnNotify(Notifier* source, int code, void* extra) override;

   private:
    ParamWatcher& m_watcher;
  };

  generic_parameter* m_parameter = nullptr;
  Helper m_helper;
};
