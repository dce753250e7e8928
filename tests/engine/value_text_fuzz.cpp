// Value and range texts come from project files: every reader of them must take any bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/interface_object.h"
#include "engine/svariable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const InterfaceObject declaration(nullptr, "Range", DR_PARAMETER, PT_FLOAT, "", std::string(text), 0, "");
  declaration.GetRange();
  for (plug_datatype datatype : {PT_ENUM, PT_TEXT, PT_MIDI, PT_DOUBLE, PT_BOOL, PT_AUDIO, PT_FLOAT}) {
    sVariable value(datatype, 32);
    value.SetFromText(text);
  }
  return 0;
}
