// Type names and embedded file names come from projects: any bytes must be looked up and
// registered without harm.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "registry/module_registry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  ModuleRegistry registry;
  registry.GetModuleInfo(text);
  registry.CreateDocumentObject(text);
  // A zero byte splits the folder from the file name.
  const std::size_t cut = text.find('\0');
  const bool split = cut != std::string_view::npos;
  registry.AddModuleFile(split ? text.substr(0, cut) : std::string_view{},
                         split ? text.substr(cut + 1) : text, text);
  return 0;
}
