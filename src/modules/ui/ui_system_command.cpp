#include "modules/ui/ui_system_command.h"

#include "document/document_version.h"
#include "document/list_text.h"
#include "platform/os/files.h"
#include "platform/os/process.h"
#include "registry/module_class_binding.h"

const platform::archive::ClassRecord ui_system_command::kClassRecord =
    platform::archive::ClassRecord::For<ui_system_command>("ui_system_command", 1);

OV_DOCUMENT_CLASS(ui_system_command);

namespace {

// Value 0 is the empty verb.
constexpr const char* kVerbs = ",edit,explore,find,open,print,properties";
constexpr const char* kOpener = "xdg-open";
constexpr const char* kPrinter = "lp";

}  // namespace

ui_system_command::ui_system_command(Module_Info* type) : GuiSideModule(type) { m_command.SetExtraData(kVerbs); }

bool ui_system_command::GetFeature(int index, FeatureInfo& info) {
  switch (index) {
    case 0: Describe(info, "Trigger", feature_type::kBool, m_trigger); return true;
    case 1: Describe(info, "Command", feature_type::kList, m_command); return true;
    case 2: Describe(info, "Filename", feature_type::kText, m_filename); return true;
    default: return false;
  }
}

std::vector<std::string> ui_system_command::DesktopCommand(const std::string& verb, const std::string& file) {
  if (file.empty() || file.size() > kMaxFileName || file.find('\0') != std::string::npos) return {};
  const std::string argument = file.front() == '-' ? "./" + file : file;
  if (verb.empty() || verb == "open" || verb == "edit") return {kOpener, argument};
  if (verb == "explore" && platform::os::IsFolder(file)) return {kOpener, argument};
  if (verb == "print") return {kPrinter, argument};
  return {};
}

void ui_system_command::HandleFeatureChanged(generic_variable* feature) {
  if (feature != &m_trigger || m_trigger.GetValue() || IsReadingDocument()) return;
  const std::string verb = EnumValueToText(m_command.GetExtraData().list, m_command.GetValue());
  std::vector<std::string> words = DesktopCommand(verb, m_filename.GetValue());
  if (!words.empty()) platform::os::PostArgumentVector(std::move(words));
}
