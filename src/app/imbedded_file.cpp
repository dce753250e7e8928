#include "app/imbedded_file.h"

#include "base/utility.h"
#include "platform/archive/archive.h"
#include "platform/os/files.h"
#include "platform/os/messages.h"
#include "platform/os/paths.h"

using platform::archive::Archive;
using platform::archive::ArchiveException;

const platform::archive::ClassRecord imbedded_file::kClassRecord =
    platform::archive::ClassRecord::For<imbedded_file>("imbedded_file", 1);

void imbedded_file::Serialize(Archive& ar) {
  ar.Text(m_name);
  std::int32_t size = static_cast<std::int32_t>(m_data.size());
  ar.Field(size);
  if (size < 0) throw ArchiveException(ArchiveException::Cause::generic, "negative embedded file size");
  ar.Block(m_data, static_cast<std::size_t>(size));
}

std::string imbedded_file::GetFileName() const { return ::GetFileName(m_name); }

std::string imbedded_file::WriteToFolder(const std::string& folder, std::int64_t reference_time) const {
  const std::string file_name = GetFileName();
  if (!platform::os::IsBareFileName(file_name)) {
    platform::os::ShowMessage("Embedded file not written, its name is not a plain file name: " + m_name,
                              platform::os::MessageIcon::exclamation);
    return {};
  }
  const std::string path = folder + file_name;
  const std::int64_t on_disk = platform::os::FileWriteTime(path);  // 0: missing, so always written
  if (on_disk != 0 && reference_time <= on_disk) return path;

  // Written beside and renamed over the file: another instance writing or loading the same file
  // at once sees either the old file or the whole new one, and a cut-off copy, which would look
  // newer than the library and never be replaced, is never left.
  return platform::os::WriteFileReplacing(path, m_data, platform::os::LinkAtPath::replaced) ? path : std::string();
}
