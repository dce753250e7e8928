#pragma once
// "System Command2": when "Trigger" falls to false, hands "Filename" to the desktop with the
// verb that "Command" chooses: the empty verb, "open" and "edit" open it with the desktop's
// opener, "explore" does so for a folder, "print" prints it; "find" and "properties" are verbs
// no file offers here. Nothing is reported or retried; nothing starts while a document, a paste
// or an import is read (a stored "Trigger" settling is no release).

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

  // The program and its arguments for the verb and the file; none when nothing is to start
  // (a verb without a counterpart, an empty name, one holding a NUL byte or longer than
  // kMaxFileName). A name that begins with '-' goes as "./-..." so that it reads as no option.
  static std::vector<std::string> DesktopCommand(const std::string& verb, const std::string& file);

 protected:
  void HandleFeatureEvent(generic_control*) override {}
  void HandleFeatureChanged(generic_variable* feature) override;

 private:
  BoolIn m_trigger{this};
  ListIn m_command{this};
  TextIn m_filename{this};
};
