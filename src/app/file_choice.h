#pragma once
// What the application's file chooser starts from and what it stores, for a file type given by
// its extension, and a request waiting for the user's choice.
//
// Names are stored relative to the type's default folder only when the file lies in it (so that
// a later session finds it there); any other file is stored as its full path. The default folder
// is the fixed one the registry works out at start, never the folder chosen last: the chooser
// only remembers that one for its next start.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "document/notifier.h"
#include "platform/ui/file_chooser.h"

class CDocOb;

namespace file_choice {

// The folder that relative names of the type start from: the default folder, and for "bmp" the
// "skins\default\" below it.
std::string RelativeBase(std::string_view extension, std::string_view defaultFolder);

// The chooser's start: the filter "<description> (*.<ext>)" (for "bmp" also "*.png") and "All
// Files (*.*)"; the start name split at its last separator, a relative folder put under the
// relative base; lastFolder, when not empty, for a start name without a folder; the extension as
// the default one.
platform::ui::FileChooserSetup Setup(bool open, std::string_view extension, std::string_view startName,
                                     std::string_view description, std::string_view defaultFolder,
                                     std::string_view lastFolder);

// The chosen path as stored: the part after the relative base when the path begins with it
// (ignoring case, '/' and '\' alike, the leading separator dropped), else the path unchanged.
std::string StoredName(std::string_view chosen, std::string_view extension, std::string_view defaultFolder);

// One chooser open for a requester. It listens to the requester: when that goes (codes 8 and
// 16) the request loses its callbacks and the chooser is cancelled.
class Request : public Notifiable {
 public:
  using OnChosen = std::function<void(const std::string& name)>;
  using OnCancelled = std::function<void()>;

  Request(CDocOb& requester, OnChosen onChosen, OnCancelled onCancelled,
          std::unique_ptr<platform::ui::FileChooser> chooser);
  ~Request() override;
  Request(const Request&) = delete;
  Request& operator=(const Request&) = delete;

  void OnNotify(Notifier* source, int code, void* extra) override;

  platform::ui::FileChooser& Chooser() { return *m_chooser; }
  // Null once the requester went.
  const OnChosen& Callback() const { return m_onChosen; }
  const OnCancelled& CancelCallback() const { return m_onCancelled; }

 private:
  CDocOb* m_requester;
  OnChosen m_onChosen;
  OnCancelled m_onCancelled;
  std::unique_ptr<platform::ui::FileChooser> m_chooser;
};

}  // namespace file_choice
