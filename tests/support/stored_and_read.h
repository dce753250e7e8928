// A document object stored and read again, as an undo step or the clipboard keeps it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/archive/archive.h"

namespace test_support {

// The copy read back, loaded (OnLoaded has run); null when the bytes hold none.
template <class Object>
std::unique_ptr<Object> StoredAndRead(Object& object) {
  platform::archive::Archive out = platform::archive::Archive::Storing();
  out.WriteObject(&object);
  const std::vector<std::uint8_t> bytes = out.TakeBytes();
  platform::archive::Archive in = platform::archive::Archive::Loading(bytes);
  std::unique_ptr<Object> read = in.ReadOwned<Object>();
  if (read != nullptr) read->OnLoaded();
  return read;
}

}  // namespace test_support
