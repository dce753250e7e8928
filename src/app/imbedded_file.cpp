#include "app/imbedded_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>

#include "base/utility.h"
#include "platform/archive/archive.h"
#include "platform/os/files.h"
#include "platform/os/messages.h"
#include "platform/os/paths.h"

using platform::archive::Archive;
using platform::archive::ArchiveException;

const platform::archive::ClassRecord imbedded_file::kClassRecord =
    platform::archive::ClassRecord::For<imbedded_file>("imbedded_file", 1);

namespace {

// Writes every byte; false on the first failure.
bool WriteAll(int fd, const std::vector<std::uint8_t>& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t wrote = ::write(fd, data.data() + done, data.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    done += static_cast<std::size_t>(wrote);
  }
  return true;
}

}  // namespace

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

  // Written under a new name of its own, then renamed over the file: another instance writing or
  // loading the same file at once sees either the old file or the whole new one. The rename
  // replaces a link itself, so the file lands in the folder.
  std::string temporary = platform::os::ToNativePath(path) + ".XXXXXX";
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return {};
  const bool written = ::fchmod(fd, 0644) == 0 && WriteAll(fd, m_data);
  const bool closed = ::close(fd) == 0;
  if (written && closed && ::rename(temporary.c_str(), platform::os::ToNativePath(path).c_str()) == 0) return path;
  // A cut-off copy would look newer than the library and never be replaced.
  ::unlink(temporary.c_str());
  return {};
}
