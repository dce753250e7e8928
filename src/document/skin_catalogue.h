#pragma once
// The skins as the document model uses them: a container's "Skin" parameter lists them by
// index. The skin manager of the panel framework implements it and installs itself; without
// one there are no skins.

#include <string>

class SkinInfo;

class SkinCatalogue {
 public:
  virtual int GetSkinCount() const = 0;
  virtual std::string GetSkinName(int index) const = 0;
  // The skin's index in the list; -1 for null.
  virtual int GetSkinIndex(const SkinInfo* skin) const = 0;
  // An index outside the list (past the end or negative) gives the skin named "default".
  virtual SkinInfo* GetSkinByIndex(int index) = 0;
  // Names compared without regard to case; the "default" skin when no skin has the name.
  virtual SkinInfo* GetSkin(const std::string& name) = 0;

 protected:
  ~SkinCatalogue() = default;
};

// Not owned; null removes it.
void SetSkinCatalogue(SkinCatalogue* catalogue);
SkinCatalogue* GetSkinCatalogue();
