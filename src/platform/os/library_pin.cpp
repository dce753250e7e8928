#include "platform/os/library_pin.h"

#include <dlfcn.h>

#include <mutex>

namespace platform::os {

void KeepLibraryLoaded() {
  static std::once_flag pinned;
  std::call_once(pinned, [] {
    Dl_info self{};
    if (dladdr(reinterpret_cast<const void*>(&KeepLibraryLoaded), &self) == 0 || self.dli_fname == nullptr) return;
    // RTLD_NOLOAD finds the loaded object by the name it was loaded under; RTLD_NODELETE then
    // stays with it. The reference taken here is kept: the library is not to go anyway.
    [[maybe_unused]] void* const handle = dlopen(self.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
  });
}

}  // namespace platform::os
