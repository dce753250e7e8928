// An owner of a hosted plug-in that records what the plug-in's requests reach.
#pragma once

#include <string>
#include <vector>

#include "hosting/vst_host_app.h"

namespace vst_test {

// The recorded counters and the list are plain members without a lock, so a test reads them on the
// thread that made the requests or after joining it. Sample rate and block size are constants,
// 48000 and 96, which a test can tell from a value it gives the wrapper itself.
class RecordingOwner : public VST_HostApp, public VST_ProcessingHost {
 public:
  void RequestIdle() override { ++idleRequests; }
  void CancelIdle() override { ++idleCancels; }
  void ProcessEventsFromPlugin(const VstEvents*) override { ++eventLists; }
  std::intptr_t SetTime(VstTimeInfo*) override { return 0; }
  const VstTimeInfo* GetTime(int) override { return &time; }
  int GetSampleRate() override { return 48000; }
  int GetBlockSize() override { return 96; }
  int OpenFileSelector(bool, std::string&, std::string&) override { return 0; }
  void Automate(int index, float value) override { automated.push_back({index, value}); }
  void UpdateDisplay() override { ++displayUpdates; }

  struct Automation {
    int index;
    float value;
  };
  int idleRequests = 0;
  int idleCancels = 0;
  int eventLists = 0;
  int displayUpdates = 0;
  std::vector<Automation> automated;
  // GetTime hands out the address of this member, so a test can recognise the owner's record by
  // its pointer.
  VstTimeInfo time{};
};

}  // namespace vst_test
