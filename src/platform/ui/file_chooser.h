#pragma once
// The open and save dialog, a modal dialog (400 x 280, caption "Open" or "Save As"): "Look in:"
// with the folder (cut at the left), the list of the folder ("[..]" and the folders as "[name]"
// first, then the files the chosen filter takes, ignoring case; each group in case-insensitive
// byte order; at most kMaxFolderEntries entries read, then a last row "..."), "File name:",
// "Files of type:", "Open" or "Save" (the default) and "Cancel".
//
// A click on a row selects it (a file's name fills "File name:"); a double click enters a folder
// or takes a file; Return takes the typed name (a folder's name enters it, a name without an
// extension that names no file gets the default one) or, in the list, enters the selected
// folder; Escape cancels.
// Saving over a file that exists asks first. Names are shown and returned in code page 1252, as
// folder listings give them (see platform/os/system_names.h). The chooser starts in the nearest
// folder that is there of the one it is given.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/combo_box.h"
#include "platform/ui/dialog.h"
#include "platform/ui/edit.h"
#include "platform/ui/list_box.h"

namespace platform::ui {

inline constexpr std::size_t kMaxFolderEntries = 10000;

struct FileFilter {
  std::string description;              // as "Files of type:" shows it
  std::vector<std::string> extensions;  // without the dot; none: every file
};

struct FileChooserSetup {
  bool open = true;
  std::vector<FileFilter> filters;  // the first one is chosen; none: every file
  std::string folder;               // where the list starts; either separator
  std::string name;                 // "File name:" at the start
  std::string defaultExtension;     // added to a typed name without one that names no file
};

class FileChooser : public Dialog {
 public:
  bool Create(Screen& screen, FileChooserSetup setup);

  // The folder listed: absolute, '/' separated, with a trailing '/'.
  const std::string& Folder() const { return m_folder; }
  // Lists the folder (relative to the current one unless absolute).
  void EnterFolder(const std::string& folder);
  // After the end with IDOK: the file taken, the folder and its name as listed.
  const std::string& ChosenPath() const { return m_chosen; }

  ListBox& List() { return m_list; }
  Edit& NameBox() { return m_name; }
  ComboBox& TypeBox() { return m_types; }

  void OnCommand(int id, int code, Window* from) override;

 private:
  enum class RowKind { parent, folder, file, more };
  struct Row {
    RowKind kind;
    std::string name;
  };

  void Relist();
  // The typed name, or in the list the selected folder.
  void Confirm();
  void Activate(int row);
  // Saving over a file asks first.
  void Take(const std::string& path);
  void Finish(const std::string& path);

  FileChooserSetup m_setup;
  std::string m_folder;
  std::string m_chosen;
  std::vector<Row> m_rows;
  StaticText m_lookInLabel;
  StaticText m_folderText;
  StaticText m_nameLabel;
  StaticText m_typeLabel;
  Edit m_name;
  ListBox m_list;
  ComboBox m_types;
  Button m_ok;
  Button m_cancel;
  std::unique_ptr<QuestionDialog> m_question;
};

}  // namespace platform::ui
