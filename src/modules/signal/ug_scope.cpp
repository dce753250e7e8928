/*
 * Works as a state machine of process routines: Capture records both signals, Hold waits for
 * signal A to be at or below 0 V, and Arm waits for it to rise above. A routine that finishes
 * partway through a block hands the rest straight to the next. hold_ counts down through both Hold
 * and Arm, so a signal without crossings still gets captured.
 */
#include "modules/signal/ug_scope.h"

#include <algorithm>

#include "engine/module_document.h"
#include "engine/ov_audio_master.h"
#include "registry/module_class_binding.h"

OV_ENGINE_CLASS(ug_scope);

ug_scope::ug_scope() : capture_(&own_capture_) {
  SetFlags(GetFlags() | ug_flags::kDisplayOnly | ug_flags::kVoiceBarrier);
}

void ug_scope::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(nullptr, "Signal A", DR_IN, PT_AUDIO, "0", "", 0x200, "", &a_);
  declarations.emplace_back(nullptr, "Signal B", DR_IN, PT_AUDIO, "0", "", 0x200, "", &b_);
}

void ug_scope::Open() {
  ug_base::Open();
  captured_ = 0;
  SetProcessRoutine(&ug_scope::Capture<true>);
}

template <bool kCopy>
void ug_scope::Capture(int offset, int count) {
  // A capture may span blocks. With 90 of 102 samples recorded and 64 arriving, 12 are taken and
  // the other 52 go to Hold.
  const int take = std::min(count, ScopeCapture::kCaptureLength - captured_);
  if constexpr (kCopy) {
    for (int i = 0; i < take; ++i) {
      const auto k = static_cast<std::size_t>(captured_ + i);
      capture_->samples[k].store(a_[offset + i], std::memory_order_relaxed);
      capture_->samples[ScopeCapture::kRowLength + k].store(b_[offset + i], std::memory_order_relaxed);
    }
  }
  captured_ += take;
  if (captured_ < ScopeCapture::kCaptureLength) return;
  RequestGuiUpdate();
  // A third of a second in samples, 14700 at 44100 Hz.
  hold_ = static_cast<int>(GetAudioMaster()->GetSampleRate()) / 3;
  // Set before the call, because Hold may itself move on to Arm and that choice must stand.
  SetProcessRoutine(&ug_scope::Hold);
  Hold(offset + take, count - take);
}

void ug_scope::Hold(int offset, int count) {
  for (int i = offset; i < offset + count; ++i) {
    if (a_[i] <= 0.0f) {
      captured_ = 0;
      SetProcessRoutine(&ug_scope::Arm);
      Arm(i, offset + count - i);
      return;
    }
  }
  hold_ -= count;
  if (hold_ < 0) SetProcessRoutine(&ug_scope::Arm);
}

void ug_scope::Arm(int offset, int count) {
  for (int i = offset; i < offset + count; ++i) {
    if (a_[i] > 0.0f) {
      captured_ = 0;
      // A crossing after the first sample of the span means A changed within it, which contradicts
      // a state of ST_STOP.
      const bool said_constant = i != offset && GetPlugState(kSignalA) == ST_STOP;
      capture_->input_state_error.store(said_constant, std::memory_order_relaxed);
      if (StartCapture()) {
        Capture<true>(i, offset + count - i);
      } else {
        Capture<false>(i, offset + count - i);
      }
      return;
    }
  }
  hold_ -= count;
  // If Hold already ran the count out, a single span without a crossing gets here. The
  // free-running capture then begins with the next call.
  if (hold_ < 0) {
    captured_ = 0;
    StartCapture();
  }
}

// While the panel still has the last capture to show, this one is passed over.
bool ug_scope::StartCapture() {
  const ModuleDocument* document = GetDocument();
  const bool copy = document == nullptr || !document->IsRefreshQueued();
  if (copy) {
    SetProcessRoutine(&ug_scope::Capture<true>);
  } else {
    SetProcessRoutine(&ug_scope::Capture<false>);
  }
  return copy;
}
