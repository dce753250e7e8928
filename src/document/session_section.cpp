#include "document/session_section.h"

#include <exception>
#include <string>
#include <utility>

#include "base/utility.h"
#include "document/container.h"
#include "platform/archive/archive.h"
#include "platform/archive/held_count.h"

namespace session_section {

namespace {

using platform::archive::Archive;
using platform::archive::ReadHeldCount;

// Every module with programs below the container, depth first in child order.
void CollectModules(const CContainer& container, std::vector<CUG_with_patches*>& modules) {
  for (const std::unique_ptr<CDocOb>& child : container.GetChildren()) {
    auto* module = dynamic_cast<CUG_with_patches*>(child.get());
    if (module == nullptr) continue;
    modules.push_back(module);
    if (const auto* inner = dynamic_cast<const CContainer*>(module)) CollectModules(*inner, modules);
  }
}

std::string KeyOf(const CUG_with_patches& module) { return module.GetRuntimeClass().Name() + '\n' + module.GetName(); }

std::int32_t Magic() { return MakeFourCharCode("OVss"); }


}  // namespace

void Append(CContainer& main, std::vector<std::uint8_t>& chunk) {
  std::vector<CUG_with_patches*> modules;
  CollectModules(main, modules);
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> records;
  for (CUG_with_patches* module : modules) {
    std::vector<std::uint8_t> state = module->GetSessionState();
    if (!state.empty()) records.emplace_back(KeyOf(*module), std::move(state));
  }
  if (records.empty()) return;
  Archive ar = Archive::Storing();
  ar.Write(Magic());
  ar.Write(static_cast<std::int32_t>(records.size()));
  for (const auto& [key, state] : records) {
    ar.WriteText(key);
    ar.Write(static_cast<std::int32_t>(state.size()));
    ar.WriteBytes(state.data(), state.size());
  }
  const std::vector<std::uint8_t> bytes = ar.TakeBytes();
  chunk.insert(chunk.end(), bytes.begin(), bytes.end());
}

void Read(CContainer& main, Archive& ar) {
  if (ar.Remaining() < sizeof(std::int32_t) || ar.Read<std::int32_t>() != Magic()) return;
  // Each record holds at least its key's length byte and its size.
  const std::size_t count = ReadHeldCount(ar, 5);
  std::vector<CUG_with_patches*> modules;
  CollectModules(main, modules);
  std::size_t next = 0;
  for (std::size_t r = 0; r < count; ++r) {
    const std::string key = ar.ReadText();
    std::vector<std::uint8_t> state;
    ar.Block(state, ReadHeldCount(ar, 1));
    std::size_t found = next;
    while (found < modules.size() && KeyOf(*modules[found]) != key) ++found;
    if (found == modules.size()) continue;
    next = found + 1;
    try {
      modules[found]->SetSessionState(state);
    } catch (const std::exception&) {
      // A damaged record leaves what it set before the damage; the others still read.
    }
  }
}

}  // namespace session_section
