// What a hosted VST 2 plug-in's requests to its host reach. The owner (the "VST Plugin" module)
// answers on the window thread; the requests made from inside a processing call on the audio
// thread reach the engine object that made the call.
#pragma once

#include <cstdint>
#include <string>

#include "platform/vst/aeffect.h"

class VST_HostApp {
 public:
  virtual void RequestIdle() = 0;
  virtual void CancelIdle() = 0;
  virtual int GetSampleRate() = 0;
  virtual int GetBlockSize() = 0;
  // 1 when a file was chosen; path then holds it.
  virtual int OpenFileSelector(bool open, std::string& extension, std::string& path) = 0;
  // The plug-in changed one of its parameters itself.
  virtual void Automate(int index, float value) = 0;
  // The plug-in's programs or display changed.
  virtual void UpdateDisplay() = 0;

 protected:
  ~VST_HostApp() = default;
};

class VST_ProcessingHost {
 public:
  // MIDI events sent by the plug-in.
  virtual void ProcessEventsFromPlugin(const VstEvents* events) = 0;
  virtual std::intptr_t SetTime(VstTimeInfo* time) = 0;
  // Null when there is no time.
  virtual const VstTimeInfo* GetTime(int filter) = 0;

 protected:
  ~VST_ProcessingHost() = default;
};
