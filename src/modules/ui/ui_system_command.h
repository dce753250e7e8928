#pragma once
// "System Command2": when "Trigger" falls to false, hands "Filename" to the desktop with the
// verb that "Command" chooses: the empty verb, "open" and "edit" open it with the desktop's
// opener, "explore" does so for a folder, "print" prints it. "explore" on anything else and
// "find" ask the desktop's file manager to show the item in its folder, "properties" to show its
// properties (org.freedesktop.FileManager1 on the session bus); without that service the first
// two open the item's folder and the last says so. Nothing else is reported or retried; nothing
// starts while a document, a paste or an import is read (a stored "Trigger" settling is no
// release).

#include <string>
#include <vector>

#include "modules/ui/gui_side_module.h"

class ui_system_command : public GuiSideModule {
 public:
  static const platform::archive::ClassRecord kClassRecord;
  // The longest file name handed on.
  static constexpr std::size_t kMaxFileName = 4096;

  explicit ui_system_command(Module_Info* type = nullptr);

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  bool GetFeature(int index, FeatureInfo& info) override;

  // What the verb starts for the file: the commands (program and arguments) tried in turn until
  // one succeeds, and the message for when none does. No commands when nothing is to start (a
  // verb without a counterpart, an empty name, one holding a NUL byte or longer than
  // kMaxFileName). The name goes as the file system holds it (platform::os::ReadablePath: '/'
  // separators, the code page's names in UTF-8). A name or folder that begins with '-' goes as
  // "./-..." so that it reads as no option; the file manager is given the item's URI, made
  // absolute from the current folder.
  struct DesktopRequest {
    std::vector<std::vector<std::string>> tries;
    std::string failure;
    bool operator==(const DesktopRequest&) const = default;
  };
  static DesktopRequest DesktopCommand(const std::string& verb, const std::string& file);

 protected:
  void HandleFeatureEvent(generic_control*) override {}
  void HandleFeatureChanged(generic_variable* feature) override;

 private:
  BoolIn m_trigger{this};
  ListIn m_command{this};
  TextIn m_filename{this};
};
