// "Sample Player obsolete": kept so that old patches load. A plain note source with the plugs it
// had; it reads no file and its outputs stay silent.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "document/thread_safe_string.h"
#include "modules/midi/ug_notesource.h"

// The "File Name" text that every instance in the process shares, as old patches had it. Engines
// of two plug-in instances may open at once, so it is written under its lock.
MyThreadSafeString& SamplePlayerText();

class ug_sample_player : public ug_notesource {
 public:
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_sample_player>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  // Hands the file name to the shared text.
  void Open() override;

 private:
  std::string file_name_;
};
