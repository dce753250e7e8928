#include "engine/engine_object_factory.h"

#include "engine/ug_base.h"

namespace {

// Set while the library loads, before any engine is built; only read afterwards.
NamedEngineFactory installed_factory = nullptr;

}  // namespace

void SetNamedEngineFactory(NamedEngineFactory factory) { installed_factory = factory; }

std::unique_ptr<ug_base> CreateEngineObjectByName(std::string_view type_name) {
  return installed_factory != nullptr ? installed_factory(type_name) : nullptr;
}
