/*
 * Turns a stored file name into a chooser's starting state and a chosen path back into a stored
 * name, with both directions sharing RelativeBase so that relative names resolve to the folder
 * they were cut from. Request ties an open chooser to the object that asked for it, listening from
 * construction until destruction or until that object goes.
 */
#include "app/file_choice.h"

#include <algorithm>

#include "document/doc_ob.h"
#include "platform/os/paths.h"
#include "platform/os/system_names.h"

namespace file_choice {

namespace {

bool IsImage(std::string_view extension) { return platform::os::EqualsIgnoringCase(extension, "bmp"); }

}  // namespace

std::string RelativeBase(std::string_view extension, std::string_view defaultFolder) {
  std::string base(defaultFolder);
  // Appended without a separator, so a default folder has to end in one already.
  if (IsImage(extension)) base += "skins\\default\\";
  return base;
}

platform::ui::FileChooserSetup Setup(bool open, std::string_view extension, std::string_view startName,
                                     std::string_view description, std::string_view defaultFolder,
                                     std::string_view lastFolder) {
  platform::ui::FileChooserSetup setup;
  setup.open = open;
  const std::string ext(extension);
  if (IsImage(extension)) {
    setup.filters.push_back({std::string(description) + " (*." + ext + ",*.png)", {ext, "png"}});
  } else {
    setup.filters.push_back({std::string(description) + " (*." + ext + ")", {ext}});
  }
  setup.filters.push_back({"All Files (*.*)", {}});
  const std::string_view folder = platform::os::FolderPart(startName);
  setup.name = std::string(platform::os::FileNamePart(startName));
  // The last folder counts only for a bare name: with "blue\knob.bmp" the name's own folder wins
  // and goes under the relative base.
  if (folder.empty() && !lastFolder.empty()) {
    setup.folder = std::string(lastFolder);
  } else if (platform::os::IsAbsolutePath(folder)) {
    setup.folder = std::string(folder);
  } else {
    setup.folder = RelativeBase(extension, defaultFolder) + std::string(folder);
  }
  setup.defaultExtension = ext;
  return setup;
}

std::string StoredName(std::string_view chosenPath, std::string_view extension, std::string_view defaultFolder) {
  // Both as the chooser lists names: the default folder comes from the system as it is.
  const std::string listed = platform::os::ListedPath(chosenPath);
  const std::string_view chosen = listed;
  const std::string base = platform::os::ListedPath(RelativeBase(extension, defaultFolder));
  // The strict size test keeps substr within the path and leaves a path equal to the base whole.
  // For "bmp" and "C:\Data\", "C:\Data\skins\default\knob.bmp" is stored as "knob.bmp", but
  // "C:\Data\knob.bmp" keeps its full path.
  const bool inside = !defaultFolder.empty() && chosen.size() > base.size() &&
                      platform::os::EqualsIgnoringCase(platform::os::ToNativePath(chosen.substr(0, base.size())),
                                                       platform::os::ToNativePath(base));
  if (!inside) return std::string(chosen);
  std::string_view rest = chosen.substr(base.size());
  while (!rest.empty() && platform::os::IsPathSeparator(rest.front())) rest.remove_prefix(1);
  return std::string(rest);
}

// ---- The request

Request::Request(CDocOb& requester, OnChosen onChosen, OnCancelled onCancelled,
                 std::unique_ptr<platform::ui::FileChooser> chooser)
    : m_requester(&requester),
      m_onChosen(std::move(onChosen)),
      m_onCancelled(std::move(onCancelled)),
      m_chooser(std::move(chooser)) {
  m_requester->AddListener(this);
}

Request::~Request() {
  if (m_requester != nullptr) m_requester->RemoveListener(this);
}

void Request::OnNotify(Notifier* /*source*/, int code, void* /*extra*/) {
  if (code != notify_code::kGoingAway && code != notify_code::kRemoved) return;
  m_requester->RemoveListener(this);
  // Null tells the destructor that the listener is already removed and the requester must not be
  // touched.
  m_requester = nullptr;
  // Both callbacks are emptied before the dialog ends, so handling of the cancel finds nothing to
  // call on the departed requester.
  m_onChosen = nullptr;
  m_onCancelled = nullptr;
  m_chooser->EndDialog(platform::ui::IDCANCEL);
}

}  // namespace file_choice
