#pragma once
// The process's skins. One manager serves every plug-in instance in the process; it is made on
// the first call of Instance and then is the document model's skin catalogue (containers find
// their skins through it, document/skin_catalogue.h).
//
// The project reader calls, when the document header says it holds skins and before the
// containers are read (with the document's version in scope, document/document_version.h):
//
//   SkinManager::Instance().LoadSkins(ar);
//
// Skins are only ever added; a skin once listed stays until the process ends, so a SkinInfo
// pointer handed out stays valid. The list is guarded by a mutex because instances in one
// process may read their projects on different host threads at the same time.
//
// With no skin listed, lookups answer the built-in skin: the project's own default skin,
// compiled into the library. It is never listed, so a project's own "default" still wins.

#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "document/skin_catalogue.h"

namespace platform::archive {
class Archive;
}

class FontCache;
class SkinFontInfo;
class SkinInfo;

class SkinManager final : public SkinCatalogue {
 public:
  // The process's manager, installed as the skin catalogue on the first call.
  static SkinManager& Instance();

  // A manager of its own, not installed (tests).
  SkinManager();
  ~SkinManager();
  SkinManager(const SkinManager&) = delete;
  SkinManager& operator=(const SkinManager&) = delete;

  // Reads the document's skin list: int32 count, then that many skins. A skin whose name equals
  // (ignoring case) one already listed, or one earlier in the same list, is dropped. A damaged
  // list raises ArchiveException and adds no skin at all.
  void LoadSkins(platform::archive::Archive& ar);

  int GetSkinCount() const override;
  std::string GetSkinName(int index) const override;
  int GetSkinIndex(const SkinInfo* skin) const override;
  SkinInfo* GetSkinByIndex(int index) override;
  // The skin whose name equals name ignoring case; else the skin named "default" (the last
  // one when several are), else the first skin, else the built-in skin. A miss is remembered,
  // and the first miss of each name (ignoring case) shows "Can't find skin '<name>'. Using
  // <the skin used>", unless the skin used bears the name (the built-in "default").
  SkinInfo* GetSkin(const std::string& name) override;

  // The process's built-in default skin, made on first use from any thread (SkinInfo::MakeBuiltIn).
  static SkinInfo& BuiltInSkin();

  std::string GetLastMissingSkinName() const;
  // Empty: skin files are looked up from the process's current folder.
  const std::string& GetSkinsFolder() const { return m_skinsFolder; }

  // Window thread. The cached font of the category's face and size (colours and flags are not
  // part of the key: the first category of a pair decides its style); a miss with more than 10
  // fonts cached drops the oldest first. A hit does not refresh an entry.
  static constexpr std::size_t kMaxFonts = 11;
  const FontCache& GetFontCache(const SkinFontInfo& category);
  std::size_t GetFontCount() const { return m_fonts.size(); }

 private:
  // The message for a miss not told before; empty otherwise.
  SkinInfo* FindSkinLocked(const std::string& name, std::string& message);
  SkinInfo* FindSkinAndTell(const std::string& name);

  mutable std::mutex m_mutex;
  std::vector<std::unique_ptr<SkinInfo>> m_skins;
  std::string m_lastMissingSkinName;
  std::set<std::string> m_toldMissing;  // folded to small letters
  const std::string m_skinsFolder;
  std::deque<std::unique_ptr<FontCache>> m_fonts;  // newest first
};
