/*
 * Load empties the document, then tries the embedded note and only without one the data file. Both
 * ways end in ReadDocument on a loading archive, and success is judged by whether a root container
 * exists afterwards.
 */
#include "plugin/doc_vst.h"

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "document/container.h"
#include "platform/archive/archive.h"
#include "platform/os/files.h"
#include "platform/os/messages.h"
#include "platform/os/paths.h"
#include "plugin/embedded_project.h"

namespace {

// The library's file name without its extension, for the message of a missing data file.
std::string LibraryStem(const std::string& libraryPath) {
  const std::string_view name = platform::os::FileNamePart(libraryPath);
  const std::size_t dot = name.rfind('.');
  // Only the last extension goes: "Pad.v2.so" gives "Pad.v2", and a name without a dot stays
  // whole.
  return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

}  // namespace

bool COrvantaDocVST::ReleaseContents() {
  SetRootContainer(nullptr);
  return false;
}

bool COrvantaDocVST::Load(const std::string& libraryPath) {
  ReleaseContents();
  if (std::optional<std::vector<std::uint8_t>> note = plugin::ReadProjectNote(libraryPath)) {
    // Only the note is descrambled here, before its bytes move into the archive; the data file
    // below is read as it stands.
    DescrambleBuffer(*note);
    platform::archive::Archive ar = platform::archive::Archive::Loading(std::move(*note));
    ReadDocument(ar);
    return GetRootContainer() != nullptr;
  }
  const std::string dataPath = plugin::DataFilePath(libraryPath);
  if (!platform::os::CanOpenForReading(dataPath)) {
    platform::os::ShowMessage(LibraryStem(libraryPath) + ": Can't find plugin data file. (" + dataPath + ")",
                              platform::os::MessageIcon::exclamation);
    return false;
  }
  platform::archive::Archive ar = platform::archive::Archive::LoadingFile(dataPath);
  ReadDocument(ar);
  return GetRootContainer() != nullptr;
}
