/*
 * Saves and restores the state of the modules nested below a container as a list of keyed records.
 * Append and Read gather the modules with the same tree walk, so records are written in the order
 * in which Keepers numbers the modules that share a key. Read takes each record out of the archive
 * in full before Keepers::Give looks for its module, so a record that is refused, skipped or
 * damaged inside doesn't shift the reading of the next one.
 */
#include "document/session_section.h"

#include <exception>
#include <map>
#include <span>
#include <string>

#include "base/utility.h"
#include "document/container.h"
#include "platform/archive/archive.h"
#include "platform/archive/held_count.h"

namespace session_section {

namespace {

using platform::archive::Archive;
using platform::archive::ReadHeldCount;

// Every module below the container that keeps state of its own, depth first in child order.
void CollectKeepers(const CContainer& container, std::vector<CUG*>& modules) {
  for (const std::unique_ptr<CDocOb>& child : container.GetChildren()) {
    auto* module = dynamic_cast<CUG*>(child.get());
    if (module == nullptr) continue;
    // A container that keeps state is listed ahead of its own children, and one that keeps none is
    // still searched.
    if (module->KeepsSessionState()) modules.push_back(module);
    if (const auto* inner = dynamic_cast<const CContainer*>(module)) CollectKeepers(*inner, modules);
  }
}

std::string KeyOf(const CUG& module) { return module.GetRuntimeClass().Name() + '\n' + module.GetName(); }

std::int32_t Magic() { return MakeFourCharCode("OVss"); }

// The modules that keep state, by key, in order, each given at most one record.
class Keepers {
 public:
  explicit Keepers(CContainer& main) {
    std::vector<CUG*> modules;
    CollectKeepers(main, modules);
    for (CUG* module : modules) by_key_[KeyOf(*module)].push_back({module, false});
  }

  void Give(const std::string& key, std::span<const std::uint8_t> state) {
    const auto found = by_key_.find(key);
    // Counted whether or not a module takes the record, so the position stays that of the file.
    // With modules A and B under one key, a record 0 that A refuses goes to B; record 1 then finds
    // B taken and is offered to A.
    const std::size_t nth = given_[key]++;
    if (found == by_key_.end()) return;
    std::vector<Keeper>& keepers = found->second;
    if (nth < keepers.size() && Offer(keepers[nth], state)) return;
    for (std::size_t i = 0; i < keepers.size(); ++i) {
      if (i != nth && Offer(keepers[i], state)) return;
    }
  }

 private:
  struct Keeper {
    CUG* module;
    bool taken;
  };

  static bool Offer(Keeper& keeper, std::span<const std::uint8_t> state) {
    if (keeper.taken) return false;
    try {
      // False leaves the module free for a later record of its key. An exception counts as taken,
      // which also stops Give from offering the same damaged bytes to another module.
      keeper.taken = keeper.module->SetSessionState(state);
    } catch (const std::exception&) {
      // A damaged record leaves what it set before the damage; the others still read.
      keeper.taken = true;
    }
    return keeper.taken;
  }

  std::map<std::string, std::vector<Keeper>> by_key_;
  std::map<std::string, std::size_t> given_;
};

}  // namespace

void Append(CContainer& main, std::vector<std::uint8_t>& chunk) {
  std::vector<CUG*> modules;
  CollectKeepers(main, modules);
  if (modules.empty()) return;
  Archive ar = Archive::Storing();
  ar.Write(Magic());
  ar.Write(static_cast<std::int32_t>(modules.size()));
  for (CUG* module : modules) {
    const std::vector<std::uint8_t> state = module->GetSessionState();
    ar.WriteText(KeyOf(*module));
    ar.Write(static_cast<std::int32_t>(state.size()));
    ar.WriteBytes(state.data(), state.size());
  }
  const std::vector<std::uint8_t> bytes = ar.TakeBytes();
  chunk.insert(chunk.end(), bytes.begin(), bytes.end());
}

void Read(CContainer& main, Archive& ar) {
  // The size is tested first so that a chunk ending here counts as one without the section instead
  // of failing in the read. A magic that differs has already been consumed.
  if (ar.Remaining() < sizeof(std::int32_t) || ar.Read<std::int32_t>() != Magic()) return;
  // Each record holds at least its key's length byte and its size.
  const std::size_t count = ReadHeldCount(ar, 5);
  Keepers keepers(main);
  for (std::size_t r = 0; r < count; ++r) {
    const std::string key = ar.ReadText();
    std::vector<std::uint8_t> state;
    ar.Block(state, ReadHeldCount(ar, 1));
    keepers.Give(key, state);
  }
}

}  // namespace session_section
