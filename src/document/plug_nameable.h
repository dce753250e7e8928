#pragma once
// A plug with a name of its own (declaration flag 4): the declared name at creation, renamed by
// the user or by the plug at the other end of its first line.

#include <string>

#include "document/plug.h"

class CPlugNameable : public CPlug2 {
 public:
  static const platform::archive::ClassRecord kClassRecord;

  CPlugNameable() = default;
  CPlugNameable(CUG* owner, int plugIndex, std::string value, std::string name);

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  // CPlug2's fields, then the name.
  void Serialize(platform::archive::Archive& ar) override;

  std::string GetName() const override { return m_name; }
  bool HasName(std::string_view name) const override { return m_name == name; }
  // A different name is stored, told as code 10, to the owner and the document, and passed to
  // the twin.
  void SetName(const std::string& name) override;

 private:
  std::string m_name;
};
