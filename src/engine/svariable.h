// A typed value holder that owns its storage: the fixed value behind a UParameter.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "engine/engine_types.h"
#include "engine/usamp_block.h"

class sVariable {
 public:
  // sub_block_size sizes the block of a PT_AUDIO holder.
  sVariable(plug_datatype datatype, int sub_block_size);
  sVariable(const sVariable&) = delete;
  sVariable& operator=(const sVariable&) = delete;

  plug_datatype GetDatatype() const { return datatype_; }
  // The storage (short, std::string, double, bool, USampBlock or float); null for PT_MIDI.
  void* GetValuePtr();

  // The text storage of PT_TEXT; null for the other types.
  std::string* GetText() { return std::get_if<std::string>(&storage_); }

  // PT_ENUM a base-10 integer kept in 16 bits; PT_TEXT the text; PT_DOUBLE and PT_FLOAT a decimal
  // number; PT_BOOL an integer, true when not 0; PT_AUDIO every sample := the number x 0.1 (volts
  // to sample units); PT_MIDI nothing.
  void SetFromText(std::string_view text);
  // The number a text gives, converted as SetFromText stores it (so that a double holds it
  // exactly): 0 for PT_TEXT and PT_MIDI.
  double NumberFromText(std::string_view text) const;
  // A number from NumberFromText into the storage; PT_TEXT and PT_MIDI nothing.
  void SetNumber(double number);

 private:
  plug_datatype datatype_;
  std::variant<std::monostate, short, std::string, double, bool, std::unique_ptr<USampBlock>, float>
      storage_;
};
