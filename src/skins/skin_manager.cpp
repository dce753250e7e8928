/*
 * Keeps the skins read from documents and resolves names and indexes to them, with the built-in
 * skin as the last resort of GetSkin and GetSkinByIndex. LoadSkins reads outside the lock and
 * takes it only to merge; the lookups take the same m_mutex and show their message after it is
 * released. The font cache in m_fonts is not under that mutex and relies on being used from one
 * thread.
 */
#include "skins/skin_manager.h"

#include <algorithm>
#include <utility>

#include "platform/archive/archive.h"
#include "platform/os/messages.h"
#include "skins/font_cache.h"
#include "skins/skin_info.h"

using platform::archive::Archive;
using platform::archive::ArchiveException;

namespace {

// Archive strings are 8-bit bytes; only ASCII letters fold.
char FoldCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) { return FoldCase(x) == FoldCase(y); });
}

}  // namespace

SkinManager& SkinManager::Instance() {
  static SkinManager manager;
  // The comma expression gives the static something to hold, so the catalogue is installed once,
  // on the first call, however many threads make it.
  [[maybe_unused]] static const bool installed = (SetSkinCatalogue(&manager), true);
  return manager;
}

SkinInfo& SkinManager::BuiltInSkin() {
  static const std::unique_ptr<SkinInfo> skin = SkinInfo::MakeBuiltIn();
  return *skin;
}

SkinManager::SkinManager() = default;

SkinManager::~SkinManager() {
  // A manager that was never installed leaves the installed one in place.
  if (GetSkinCatalogue() == this) SetSkinCatalogue(nullptr);
}

void SkinManager::LoadSkins(Archive& ar) {
  const auto count = ar.Read<std::int32_t>();
  if (count < 0) throw ArchiveException(ArchiveException::Cause::generic, "negative skin count");
  // Read the whole list before any skin is listed, so that a damaged document adds none.
  std::vector<std::unique_ptr<SkinInfo>> read;
  for (std::int32_t i = 0; i < count; ++i) {
    // With no manager yet, the skin's constructor takes its folder from the process's manager.
    auto skin = std::make_unique<SkinInfo>(nullptr, "", 0);
    skin->Serialize(ar);
    read.push_back(std::move(skin));
  }
  const std::lock_guard lock(m_mutex);
  for (auto& skin : read) {
    const bool listed = std::ranges::any_of(
        m_skins, [&](const auto& other) { return EqualsIgnoringCase(other->GetName(), skin->GetName()); });
    if (listed) {
      skin->ForgetObjects(ar);
      continue;
    }
    skin->SetManager(this);
    m_skins.push_back(std::move(skin));
  }
}

int SkinManager::GetSkinCount() const {
  const std::lock_guard lock(m_mutex);
  return static_cast<int>(m_skins.size());
}

std::string SkinManager::GetSkinName(int index) const {
  const std::lock_guard lock(m_mutex);
  if (index < 0 || index >= static_cast<int>(m_skins.size())) return {};
  return m_skins[static_cast<std::size_t>(index)]->GetName();
}

int SkinManager::GetSkinIndex(const SkinInfo* skin) const {
  const std::lock_guard lock(m_mutex);
  const auto found = std::ranges::find_if(m_skins, [&](const auto& listed) { return listed.get() == skin; });
  return skin == nullptr || found == m_skins.end() ? -1 : static_cast<int>(found - m_skins.begin());
}

SkinInfo* SkinManager::GetSkinByIndex(int index) {
  {
    // The block frees the mutex before FindSkinAndTell locks it again; one thread cannot lock a
    // std::mutex twice.
    const std::lock_guard lock(m_mutex);
    if (index >= 0 && index < static_cast<int>(m_skins.size())) return m_skins[static_cast<std::size_t>(index)].get();
  }
  return FindSkinAndTell("default");
}

SkinInfo* SkinManager::GetSkin(const std::string& name) { return FindSkinAndTell(name); }

// The message is shown with no lock held.
SkinInfo* SkinManager::FindSkinAndTell(const std::string& name) {
  std::string message;
  SkinInfo* skin = nullptr;
  {
    const std::lock_guard lock(m_mutex);
    skin = FindSkinLocked(name, message);
  }
  if (!message.empty()) platform::os::ShowMessage(message);
  return skin;
}

std::string SkinManager::GetLastMissingSkinName() const {
  const std::lock_guard lock(m_mutex);
  return m_lastMissingSkinName;
}

// The caller must hold m_mutex.
SkinInfo* SkinManager::FindSkinLocked(const std::string& name, std::string& message) {
  SkinInfo* fallback = nullptr;
  for (const auto& skin : m_skins) {
    if (EqualsIgnoringCase(skin->GetName(), name)) return skin.get();
    // The first skin is a stopgap that a "default" replaces: with Blue, Default and Red listed, a
    // search for Green ends at Default; with only Blue and Red, at Blue.
    if (EqualsIgnoringCase(skin->GetName(), "default") || fallback == nullptr) fallback = skin.get();
  }
  m_lastMissingSkinName = name;
  SkinInfo* const used = fallback != nullptr ? fallback : &BuiltInSkin();
  std::string folded = name;
  for (char& c : folded) c = FoldCase(c);
  // insert tells whether the folded name is new, so "Green" and then "GREEN" give one message.
  if (!EqualsIgnoringCase(used->GetName(), name) && m_toldMissing.insert(folded).second) {
    message = "Can't find skin '" + name + "'. Using " + used->GetName();
  }
  return used;
}

// The reference lasts only until a later miss drops its entry, so take the font from it at once,
// as SkinInfo::GetFont does.
const FontCache& SkinManager::GetFontCache(const SkinFontInfo& category) {
  for (const auto& font : m_fonts) {
    if (font->GetFace() == category.GetFace() && font->GetSize() == category.GetSize()) return *font;
  }
  if (m_fonts.size() >= kMaxFonts) m_fonts.pop_back();
  m_fonts.push_front(std::make_unique<FontCache>(category));
  return *m_fonts.front();
}
