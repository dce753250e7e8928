/*
 * Lets the user walk through folders and settle on one path to open or save. EnterFolder
 * normalises the folder, and Relist then fills m_rows and the list box together, row for row, so
 * that a list index is also an index into m_rows. OnCommand sends a double click to Activate and
 * IDOK to Confirm; either one enters a folder or hands a full path to Take. Take puts a question
 * in between when a save would replace something, and Finish stores the path and ends the dialog.
 */
#include "platform/ui/file_chooser.h"

#include <algorithm>

#include "platform/os/files.h"
#include "platform/os/paths.h"
#include "platform/os/system_names.h"
#include "platform/ui/screen.h"

namespace platform::ui {

namespace {

constexpr gfx::Size kClient{400, 280};
constexpr int kMargin = 8;
constexpr int kGap = 6;
constexpr int kLabelWidth = 80;
constexpr int kChooserButtonWidth = 80;
constexpr int kTypeListHeight = 80;
constexpr int kListId = 100;
constexpr int kNameId = 101;
constexpr int kTypesId = 102;

// Absolute, '/' separated, "." and ".." worked out by the letters (links stay as named), with a
// trailing '/'; its names as listings give them, in the code page.
std::string NormalFolder(const std::string& path) {
  std::string native = os::ToNativePath(path);
  // A relative path hangs on the process's current folder, or on the root when that is unknown; an
  // empty path thus means the current folder itself.
  if (native.empty() || native.front() != '/') {
    const std::string current = os::CurrentFolder();
    native = (current.empty() ? "/" : current) + '/' + native;
  }
  // Views into native, which must stay unchanged until the folder has been put together.
  std::vector<std::string_view> parts;
  for (std::size_t at = 0; at < native.size();) {
    const std::size_t end = std::min(native.find('/', at), native.size());
    const std::string_view part = std::string_view(native).substr(at, end - at);
    at = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // A ".." at the root is dropped, so the path cannot climb above it: "/a/./b/../c" becomes
      // "/a/c/" and "/.." becomes "/".
      if (!parts.empty()) parts.pop_back();
    } else {
      parts.push_back(part);
    }
  }
  std::string folder = "/";
  for (const std::string_view part : parts) {
    folder += part;
    folder += '/';
  }
  return os::ListedPath(folder);
}

// The folder, or the nearest one above it that is there (a save may have named one that is not).
std::string NearestFolder(std::string folder) {
  while (folder.size() > 1 && !os::IsFolder(folder)) {
    // Needs the trailing '/': "/a/b/" loses it, then loses "b", and "/a/" is tried next. The loop
    // ends at "/" at the latest.
    folder.pop_back();
    folder.erase(folder.rfind('/') + 1);
  }
  return folder;
}

// Unsigned, so that bytes from 0x80 up sort after the ASCII letters even where char is signed.
unsigned char Folded(char c) { return static_cast<unsigned char>(os::FoldAscii(c)); }

// Case-insensitive bytes; names equal so are ordered by their bytes.
bool ListedBefore(const std::string& a, const std::string& b) {
  const auto folded = [](char x, char y) { return Folded(x) < Folded(y); };
  if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), folded)) return true;
  if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), folded)) return false;
  // Without this tie-break "A" and "a" would be equal to std::sort, and their order could differ
  // between listings.
  return a < b;
}

bool Takes(const FileFilter& filter, std::string_view name) {
  if (filter.extensions.empty()) return true;
  // A name without an extension passes only a filter that lists none.
  const std::string_view extension = os::ExtensionPart(name);
  return !extension.empty() && std::any_of(filter.extensions.begin(), filter.extensions.end(),
                                            [&](const std::string& e) { return os::EqualsIgnoringCase(e, extension); });
}

}  // namespace

bool FileChooser::Create(Screen& screen, FileChooserSetup setup) {
  if (!Dialog::Create(screen, setup.open ? "Open" : "Save As", kClient)) return false;
  m_setup = std::move(setup);
  // Relist indexes the filters by the chosen type, so there must be at least one.
  if (m_setup.filters.empty()) m_setup.filters.push_back({"All Files (*.*)", {}});

  const int field = DefaultGuiFont()->Height() + 8;
  const int right = kClient.cx - kMargin;
  const int fieldLeft = kMargin + kLabelWidth + 4;
  const int fieldRight = right - kChooserButtonWidth - kMargin;
  // The lower rows are laid out from the bottom up and the list gets what is left. With a 13-pixel
  // font a field is 21 high: the type row starts at 251, the name row at 224, and the list runs
  // from 35 to 216.
  const int typeRow = kClient.cy - kMargin - field;
  const int nameRow = typeRow - kGap - field;
  const int listTop = kMargin + field + kGap;
  auto label = [&](StaticText& text, std::string_view caption, int top) {
    text.Create(caption, WS_VISIBLE | SS_LEFT, {kMargin, top, kMargin + kLabelWidth, top + field}, *this);
  };
  label(m_lookInLabel, "Look in:", kMargin);
  m_folderText.Create({}, WS_VISIBLE | SS_LEFT | SS_PATHELLIPSIS, {fieldLeft, kMargin, right, kMargin + field}, *this);
  label(m_nameLabel, "File name:", nameRow);
  label(m_typeLabel, "Files of type:", typeRow);
  // Made in the tab order: the name first, so that it has the focus.
  m_name.Create(WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, {fieldLeft, nameRow, fieldRight, nameRow + field},
                *this, kNameId);
  m_list.Create(WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP, {kMargin, listTop, right, nameRow - kMargin}, *this,
                kListId);
  m_types.Create(WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, {fieldLeft, typeRow, fieldRight, typeRow + field + kTypeListHeight},
                 *this, kTypesId);
  m_ok.Create(m_setup.open ? "Open" : "Save", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
              {right - kChooserButtonWidth, nameRow, right, nameRow + field}, *this, IDOK);
  m_cancel.Create("Cancel", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                  {right - kChooserButtonWidth, typeRow, right, typeRow + field}, *this, IDCANCEL);

  for (const FileFilter& filter : m_setup.filters) m_types.AddString(filter.description);
  // Chosen before the first EnterFolder, because Relist reads the filter from this box.
  m_types.SetCurSel(0);
  m_name.SetWindowText(m_setup.name);
  // Only the start falls back to a folder further up; later calls list the folder they are given.
  EnterFolder(NearestFolder(NormalFolder(m_setup.folder)));
  return true;
}

void FileChooser::EnterFolder(const std::string& folder) {
  // This also resolves the parent row: "/a/b/" with ".." added becomes "/a/".
  m_folder = NormalFolder(folder);
  m_folderText.SetWindowText(m_folder);
  Relist();
}

void FileChooser::Relist() {
  m_rows.clear();
  if (m_folder != "/") m_rows.push_back({RowKind::parent, ".."});
  const os::FolderListing listing = os::ListFolder(m_folder, kMaxFolderEntries);
  // No selection is negative and falls back to the first filter.
  const int chosen = std::max(0, m_types.GetCurSel());
  const FileFilter& filter = m_setup.filters[static_cast<std::size_t>(chosen)];
  std::vector<std::string> folders;
  std::vector<std::string> files;
  for (const os::FolderEntry& entry : listing.entries) {
    if (entry.folder) {
      folders.push_back(entry.name);
    } else if (Takes(filter, entry.name)) {
      files.push_back(entry.name);
    }
  }
  std::sort(folders.begin(), folders.end(), ListedBefore);
  std::sort(files.begin(), files.end(), ListedBefore);
  for (std::string& name : folders) m_rows.push_back({RowKind::folder, std::move(name)});
  for (std::string& name : files) m_rows.push_back({RowKind::file, std::move(name)});
  if (listing.cut) m_rows.push_back({RowKind::more, "..."});

  m_list.ResetContent();
  for (const Row& row : m_rows) {
    const bool bracketed = row.kind == RowKind::parent || row.kind == RowKind::folder;
    // The brackets are only for show; m_rows keeps the plain name, from which paths are built.
    m_list.AddString(bracketed ? "[" + row.name + "]" : row.name);
  }
}

void FileChooser::Activate(int row) {
  // Callers pass GetCurSel unchecked, so having no selection ends here.
  if (row < 0 || static_cast<std::size_t>(row) >= m_rows.size()) return;
  const Row& chosen = m_rows[static_cast<std::size_t>(row)];
  switch (chosen.kind) {
    case RowKind::parent:
    // The joined path is a new string, which matters because Relist clears m_rows and chosen with
    // it.
    case RowKind::folder: EnterFolder(m_folder + chosen.name); break;
    case RowKind::file: Take(m_folder + chosen.name); break;
    case RowKind::more: break;
  }
}

void FileChooser::Confirm() {
  const int selected = m_list.GetCurSel();
  // A selected file does not count, since selecting it has already filled the name box. The row
  // "..." does count, and Activate then does nothing.
  const bool folderInList = GetScreen()->Focus() == &m_list && selected != LB_ERR &&
                            m_rows[static_cast<std::size_t>(selected)].kind != RowKind::file;
  const std::string typed = os::ToNativePath(m_name.GetWindowText());
  if (folderInList || typed.empty()) {
    Activate(selected);
    return;
  }
  // A relative name belongs to the folder listed, not to the process's current folder.
  std::string path = typed.front() == '/' ? typed : m_folder + typed;
  if (os::IsFolder(path)) {
    // Emptied so that the folder's name is not taken as a file name inside that folder.
    m_name.SetWindowText({});
    EnterFolder(path);
    return;
  }
  // A folder that is not there.
  if (path.back() == '/') return;
  // A file of the typed name is that file; only a name of none gets the default extension.
  if (os::ExtensionPart(path).empty() && !m_setup.defaultExtension.empty() && !os::PathExists(path)) {
    // With the default "txt", "report" becomes "report.txt", unless something named "report" is
    // there.
    path += "." + m_setup.defaultExtension;
  }
  Take(path);
}

void FileChooser::Take(const std::string& path) {
  // Opening does not check that the file is there; the caller has to cope with a missing one.
  if (m_setup.open || !os::PathExists(path)) {
    Finish(path);
    return;
  }
  // Held as a member because the question must outlast this call; an earlier one is destroyed
  // here.
  m_question = std::make_unique<QuestionDialog>();
  const std::string question = std::string(os::FileNamePart(path)) + " already exists.\nDo you want to replace it?";
  // If the question cannot be shown nothing is taken and the chooser stays open.
  if (!m_question->Create(*GetScreen(), GetWindowText(), question)) return;
  // The path is captured by value, since the caller's string may be gone when the answer comes.
  m_question->Show([this, path](int answer) {
    if (answer == IDYES) Finish(path);
  });
}

void FileChooser::Finish(const std::string& path) {
  if (Ending()) return;
  // Stored before the dialog ends, so that whoever handles the end can read ChosenPath.
  m_chosen = path;
  EndDialog(IDOK);
}

void FileChooser::OnCommand(int id, int code, Window* from) {
  if (!IsWindow(this)) return;
  switch (id) {
    case IDOK: Confirm(); break;
    case kListId:
      if (code == LBN_DBLCLK) {
        Activate(m_list.GetCurSel());
      } else if (code == LBN_SELCHANGE) {
        const int selected = m_list.GetCurSel();
        // Selecting a folder leaves the name box alone, so a name typed for saving survives
        // browsing.
        if (selected != LB_ERR && m_rows[static_cast<std::size_t>(selected)].kind == RowKind::file) {
          m_name.SetWindowText(m_rows[static_cast<std::size_t>(selected)].name);
        }
      }
      break;
    case kTypesId:
      if (code == CBN_SELCHANGE) Relist();
      break;
    default: Dialog::OnCommand(id, code, from); break;
  }
}

}  // namespace platform::ui
