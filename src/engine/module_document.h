// What an engine module reads of its document module while the engine is built. The document
// side's module class implements this.
#pragma once

#include <string>
#include <string_view>
#include <cstdint>
#include <vector>

#include "engine/engine_types.h"
#include "engine/refreshable.h"

class AtomicStampedValue;
class OvAudioMaster;
class ug_base;

// One document plug as the engine build sees it.
struct DocumentPlugView {
  int flags = 0;                  // the plug's declaration flags (io_flags)
  plug_direction direction = DR_IN;
  plug_datatype datatype = PT_AUDIO;
  int plug_index = 0;             // index of its declaration
  bool unconnected_spare = false;
  bool uses_own_value = false;    // an input or parameter without enabled lines, or an own-value output
  std::string value;              // the value text
};

class ModuleDocument : public Refreshable {
 public:
  // The module's title in messages.
  virtual std::string GetName() const = 0;
  // The engine master of the document's application.
  virtual OvAudioMaster* GetEngineMaster() const = 0;
  // The module's plugs in plug-index order.
  virtual int GetPlugCount() const = 0;
  virtual DocumentPlugView GetPlugView(int position) const = 0;
  // The engine object the document holds (voice 0's module), or null.
  virtual ug_base* GetEngineObject() const = 0;
  // The values of a list plug's items, in order (the list the document offers, which may come
  // from what the plug is connected to); empty for other plugs.
  virtual std::vector<int> GetListValues(int position) const = 0;
  // Audio thread, lock-free: the program whose value the engine reads when it asks for the
  // program (-1: the live one); 0 for a module without per-program values.
  virtual int GetEngineProgram(int /*program*/) const { return 0; }
  // Audio thread, lock-free: when the live program last changed (NextValueStamp).
  virtual std::uint64_t GetLiveProgramStamp() const { return 0; }
  // Audio thread, lock-free: the stamp of the change that made the program's value (-1: the
  // live one); 0 for a module that keeps none.
  virtual std::uint64_t GetValueStamp(int /*program*/) const { return 0; }
  // The host's cached value of a host parameter, which the engine control publishes what it
  // plays to; null for other modules.
  virtual AtomicStampedValue* GetHostValueCell() const { return nullptr; }

 protected:
  ~ModuleDocument() override = default;
};

// A document module that takes texts from its engine object while the engine runs ("Control
// Plugs"). Called on the audio thread; the document guards what it keeps.
class TextValueReceiver {
 public:
  // The new text of the engine object's plug at that index.
  virtual void SetTextValue(int plug_index, std::string_view text) = 0;

 protected:
  ~TextValueReceiver() = default;
};
