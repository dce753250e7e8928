// "Control Plugs": carries values from the engine back to the GUI variables of its document
// plugs. Its plugs come from the document. Each audio input keeps a running average (a weight of
// 1/1000 per sample) that is published every 100 ms when it moved; the window thread reads the
// published marks and averages without a lock. Texts arriving at text inputs go to the document
// module. Once its audio inputs stop streaming it publishes twice more and suspends until an
// input changes.
#pragma once

#include <atomic>
#include <deque>
#include <memory>
#include <vector>

#include "engine/ug_base.h"

class ug_control_plugs : public ug_base {
 public:
  // Spans longer than this would give the running average a negative weight.
  static constexpr int kAverageSpan = 1000;
  static constexpr float kLeastMove = 0.00001f;

  struct AudioCarrier {
    AudioCarrier(const float* samples, int plug_index) : samples(samples), plug_index(plug_index) {}
    // The input's source block: read in place.
    const float* samples;
    std::atomic<float> average{0.0f};
    float last_published = 0.0f;
    std::atomic<bool> changed{false};
    int plug_index;
  };

  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_control_plugs>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  // Every plug makes its own buffer: these plugs have no declared variables.
  void CreateBuffers() override;
  void Open() override;
  void HandlePlugState(sample_clock time, connector& from, state_type state) override;

  // Window thread: each carrier's changed mark and average are atomics.
  std::deque<AudioCarrier>& GetAudioCarriers() { return carriers_; }
  bool IsPublishScheduled() const { return publish_scheduled_; }

 private:
  void Accumulate(int offset, int count);
  void Publish();

  bool all_inputs_static_ = false;
  bool stop_after_publish_ = false;
  bool publish_scheduled_ = false;
  int publish_interval_ = 0;
  // Made at Open (window thread); a deque, since its elements hold atomics and must not move.
  std::deque<AudioCarrier> carriers_;
};
