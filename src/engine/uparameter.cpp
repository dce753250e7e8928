/*
 * Holds a fixed value as an output plug and lets a new one be published on one thread and taken
 * into the holder on another, numbers by way of an atomic and texts by way of a published text
 * slot.
 */
#include "engine/uparameter.h"

#include <stdexcept>

#include "engine/ov_audio_master.h"
#include "engine/ug_base.h"

namespace {

int SubBlockSizeOf(const ug_base& owner, plug_datatype datatype) {
  // Only audio values need a block size, so the other types can be made before there is an engine.
  if (datatype != PT_AUDIO) return 0;
  const OvAudioMaster* master = owner.GetAudioMaster();
  if (master == nullptr) throw std::logic_error("fixed audio value made before the module has an engine");
  return master->GetSubBlockSize();
}

}  // namespace

UParameter::UParameter(ug_base& owner, std::string_view value_text, UPlug& fed_input)
    : UPlug(owner, DR_OUT, fed_input.GetDatatype()),
      holder_(fed_input.GetDatatype(), SubBlockSizeOf(owner, fed_input.GetDatatype())),
      fed_input_(&fed_input) {
  holder_.SetFromText(value_text);
  SetValuePtr(holder_.GetValuePtr());
  if (GetDatatype() == PT_AUDIO) SetOwnBlock(static_cast<USampBlock*>(holder_.GetValuePtr()));
}

void UParameter::PublishFromText(std::string_view text) {
  if (holder_.GetText() == nullptr) {
    // The text is parsed here, which leaves the taking thread a plain atomic load; two numbers
    // published before one take leave just the second.
    published_number_.store(holder_.NumberFromText(text), std::memory_order_release);
    return;
  }
  const OvAudioMaster* master = GetOwner().GetAudioMaster();
  published_text_.Set(0, text, master != nullptr ? &master->GetBlocksBegun() : nullptr);
}

void UParameter::TakePublishedValue() {
  if (std::string* text = holder_.GetText()) {
    published_text_.CopyTo(0, *text);
  } else {
    holder_.SetNumber(published_number_.load(std::memory_order_acquire));
  }
}
