// What the plug-in input and output modules need of the effect: somewhere to announce
// themselves, so that each processing call can hand them the host's buffers and MIDI, and the
// mode of the call that runs. The modules find it by asking their engine's application (the
// plug-in application answers it); without one they run unlinked and replace.
#pragma once

class EngineApplication;
class ug_vst_in;
class ug_vst_out;

class HostIoLink {
 public:
  // Window thread: a module links itself when it opens and unlinks (null) when it closes.
  virtual void SetInputModule(ug_vst_in* module) = 0;
  virtual void SetOutputModule(ug_vst_out* module) = 0;
  // Audio thread: true in processReplacing, false in process (which adds to the host's buffers).
  virtual bool IsReplacing() const = 0;

 protected:
  ~HostIoLink() = default;
};

// The application's link, or null when the application is not the plug-in's.
HostIoLink* FindHostIoLink(EngineApplication& application);
