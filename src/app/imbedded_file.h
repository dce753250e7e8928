#pragma once
// A file that a project carries inside itself: a module library, a hosted plug-in, a sample or
// another file that a module names. Read from the document archive; the application keeps the
// list (COrvantaAppBase::AddEmbeddedFiles).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/archive/class_record.h"

class imbedded_file : public platform::archive::CObject {
 public:
  static const platform::archive::ClassRecord kClassRecord;

  imbedded_file() = default;
  imbedded_file(std::string name, std::vector<std::uint8_t> data)
      : m_name(std::move(name)), m_data(std::move(data)) {}

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  // The name, a 32-bit size and the contents. A negative size or contents that run past the
  // archive raise ArchiveException before anything is allocated.
  void Serialize(platform::archive::Archive& ar) override;

  // The name as it was embedded; it may hold a folder path.
  const std::string& GetName() const { return m_name; }
  // The part of the name after its last backslash.
  std::string GetFileName() const;
  const std::vector<std::uint8_t>& GetData() const { return m_data; }

  // Writes the contents to the folder (a text ending in its separator) under the file name
  // when the file there is missing or its last-write time is earlier than reference_time (file
  // times, FileWriteTime). Answers the file's path, or "" when it had to be written and could
  // not be. A file name that is not a bare name (a separator, "..", a NUL, empty) is refused
  // with a message and nothing is written.
  std::string WriteToFolder(const std::string& folder, std::int64_t reference_time) const;

 private:
  std::string m_name;
  std::vector<std::uint8_t> m_data;
};
