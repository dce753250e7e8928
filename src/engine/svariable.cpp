/*
 * The datatype picks the variant's alternative once, in the constructor, and the other methods
 * rely on that match. Text for a PT_TEXT holder is stored as it is; for the other types it is
 * parsed by NumberFromText and stored by SetNumber, two steps that can also be used apart.
 */
#include "engine/svariable.h"

#include <cstdint>

#include "platform/os/numbers.h"

sVariable::sVariable(plug_datatype datatype, int sub_block_size) : datatype_(datatype) {
  switch (datatype) {
    case PT_ENUM: storage_.emplace<short>(0); break;
    case PT_TEXT: storage_.emplace<std::string>(); break;
    case PT_DOUBLE: storage_.emplace<double>(0.0); break;
    case PT_BOOL: storage_.emplace<bool>(false); break;
    case PT_AUDIO: storage_.emplace<std::unique_ptr<USampBlock>>(std::make_unique<USampBlock>(sub_block_size)); break;
    case PT_FLOAT: storage_.emplace<float>(0.0f); break;
    // The variant stays at monostate, for which GetValuePtr answers null.
    case PT_MIDI: break;
  }
}

void* sVariable::GetValuePtr() {
  return std::visit(
      [](auto& value) -> void* {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          return nullptr;
        } else if constexpr (std::is_same_v<T, std::unique_ptr<USampBlock>>) {
          // The block itself, not the unique_ptr that owns it.
          return value.get();
        } else {
          return &value;
        }
      },
      storage_);
}

void sVariable::SetFromText(std::string_view text) {
  if (std::string* stored = GetText()) {
    *stored = text;
  } else {
    SetNumber(NumberFromText(text));
  }
}

double sVariable::NumberFromText(std::string_view text) const {
  switch (datatype_) {
    // Wraps to 16 bits: 65535 gives -1 and 70000 gives 4464.
    case PT_ENUM: return static_cast<short>(static_cast<std::uint16_t>(platform::os::ParseInt(text, 10)));
    case PT_DOUBLE: return platform::os::ParseDouble(text);
    case PT_BOOL: return platform::os::ParseInt(text, 10) != 0 ? 1.0 : 0.0;
    // Rounded to float here, so the cast in SetNumber changes nothing.
    case PT_AUDIO: return static_cast<float>(platform::os::ParseDouble(text) * 0.1);
    case PT_FLOAT: return static_cast<float>(platform::os::ParseDouble(text));
    case PT_TEXT:
    case PT_MIDI: break;
  }
  return 0.0;
}

void sVariable::SetNumber(double number) {
  switch (datatype_) {
    // The number must fit a short, as those from NumberFromText do; converting a double outside
    // the range is undefined.
    case PT_ENUM: std::get<short>(storage_) = static_cast<short>(number); break;
    case PT_DOUBLE: std::get<double>(storage_) = number; break;
    case PT_BOOL: std::get<bool>(storage_) = number != 0.0; break;
    case PT_AUDIO: std::get<std::unique_ptr<USampBlock>>(storage_)->Fill(static_cast<float>(number)); break;
    case PT_FLOAT: std::get<float>(storage_) = static_cast<float>(number); break;
    case PT_TEXT:
    case PT_MIDI: break;
  }
}
