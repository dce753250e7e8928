// What the engine needs of the application that built it and of the host behind it. The
// application (and the plug-in effect through it) implements this; the engine never sees the
// VST layer itself.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/host_time_info.h"
#include "platform/os/messages.h"
#include "engine/ulookup.h"

class DataFile;
class Refreshable;

class EngineApplication {
 public:
  // Audio thread. Appends a message for the user and queues the application on its refresh
  // queue, so that the window thread shows it at the next idle call. Holds at most the brief
  // lock of the message list; never shows anything itself.
  virtual void QueueMessage(std::string text, platform::os::MessageIcon icon = platform::os::MessageIcon::none) = 0;
  // Audio thread. Adds the item to the refresh queue (the caller has marked it queued).
  virtual void QueueRefresh(Refreshable& item) = 0;
  // Audio thread, at a block start after the host changed parameters.
  virtual void OnHostParametersDirty() = 0;
  // Audio thread. The host's time info for the filter, or null when the host gives none.
  virtual const HostTimeInfo* GetHostTimeInfo(std::int32_t filter) = 0;
  // The sample rate in Hz that the host gave this application's instance.
  virtual float GetSampleRate() const = 0;
  // Any thread: whether idle calls come to the window thread, where the engine's notices are
  // taken; a module that waits for an answer from there waits only while they come.
  virtual bool IdleCallsCome() const = 0;
  // The name with the extension added when it has none and the file type's folder in front
  // unless it is absolute: where modules' files are read and written.
  virtual std::string MakeFullPath(const std::string& name, const std::string& extension) const = 0;
  // Audio thread (the file modules read at engine open and while playing). A file found as
  // MakeFullPath names it, else the project's embedded file of that file name, as a memory view;
  // null when there is neither.
  virtual std::unique_ptr<DataFile> OpenDataFile(std::string_view name, std::string_view extension) const = 0;
  // Calls the real host's callback with the effect's own record (hosted plug-ins use it).
  virtual std::intptr_t CallHost(std::int32_t opcode, std::int32_t index, std::intptr_t value,
                                 void* ptr, float opt) = 0;
  // Any thread, allocating nothing: the application's full path of a file of that file type (its
  // MakeFullPath: the extension added when the name has none, the type's default folder in front
  // unless the name is absolute), cut to fit the buffer with its terminating zero. An empty
  // buffer gets nothing.
  virtual void CopyFullPath(std::string_view name, std::string_view extension, std::span<char> buffer) const = 0;
  // The application's shared lookup tables: they outlive every engine it builds, and each
  // application (each plug-in instance) has its own.
  LookupTableRegistry& GetLookupTables() { return lookup_tables_; }

 protected:
  ~EngineApplication() = default;

 private:
  LookupTableRegistry lookup_tables_;
};
