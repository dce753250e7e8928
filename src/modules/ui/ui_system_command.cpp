/*
 * Turns a released trigger into a request to the desktop. HandleFeatureChanged looks up the text
 * of the chosen verb and passes it with the file name to DesktopCommand, which starts nothing
 * itself and returns the commands to try and a message for failure. The helpers shape the name for
 * each receiver: a guarded argument for the opener and the printer, a URI for the file manager. A
 * request without commands is dropped; the rest goes to PostArgumentVectors.
 */
#include "modules/ui/ui_system_command.h"

#include "document/document_version.h"
#include "document/list_text.h"
#include "platform/os/files.h"
#include "platform/os/paths.h"
#include "platform/os/process.h"
#include "platform/os/system_names.h"
#include "registry/module_class_binding.h"

const platform::archive::ClassRecord ui_system_command::kClassRecord =
    platform::archive::ClassRecord::For<ui_system_command>("ui_system_command", 1);

OV_DOCUMENT_CLASS(ui_system_command);

namespace {

// Value 0 is the empty verb.
constexpr const char* kVerbs = ",edit,explore,find,open,print,properties";
constexpr const char* kOpener = "xdg-open";
constexpr const char* kPrinter = "lp";
constexpr const char* kFileManager = "org.freedesktop.FileManager1";
constexpr const char* kFileManagerPath = "/org/freedesktop/FileManager1";

// The argument must not be empty, because front() needs a first character. A file called -n
// becomes ./-n, which names the same file.
std::string NoOption(const std::string& argument) {
  return argument.front() == '-' ? "./" + argument : argument;
}

// Every byte but the unreserved ones and '/' escaped, so that the URI carries no quote, comma
// or blank into either bus tool's argument syntax.
std::string FileUri(const std::string& native) {
  std::string path = native;
  // A file URI holds an absolute path, so a relative name is first joined to the current folder.
  if (path.front() != '/') path = platform::os::JoinNative(platform::os::CurrentFolder(), path);
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  for (const char c : path) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                       c == '-' || c == '.' || c == '_' || c == '~';
    if (plain) {
      uri += c;
    } else {
      // Without the unsigned type, a byte above 0x7F could be negative and index outside kHex.
      // Byte 0xC3 gives %C3: 12 picks C and 3 picks 3.
      const auto byte = static_cast<unsigned char>(c);
      uri += '%';
      uri += kHex[byte >> 4];
      uri += kHex[byte & 0xF];
    }
  }
  return uri;
}

// The folder that holds the item (a folder's own separators at its end do not count).
std::string HoldingFolder(const std::string& native) {
  std::string path = native;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  const std::string folder(platform::os::FolderPart(path));
  return folder.empty() ? "." : NoOption(folder);
}

// The file manager's method for the item, through either bus tool.
std::vector<std::vector<std::string>> FileManagerCalls(const char* method, const std::string& native) {
  const std::string uri = FileUri(native);
  const std::string member = std::string(kFileManager) + "." + method;
  // Both entries make the same call, gdbus with its arguments as GVariant text and dbus-send with
  // typed ones. The single quotes belong to that text, not to a shell.
  return {{"gdbus", "call", "--session", "--dest", kFileManager, "--object-path", kFileManagerPath, "--method", member,
           "['" + uri + "']", "''"},
          {"dbus-send", "--session", "--print-reply", std::string("--dest=") + kFileManager, kFileManagerPath, member,
           "array:string:" + uri, "string:"}};
}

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

ui_system_command::DesktopRequest ui_system_command::DesktopCommand(const std::string& verb, const std::string& file) {
  // A NUL would cut the name short in a program's argument, so it is refused before a command is
  // built.
  if (file.empty() || file.size() > kMaxFileName || file.find('\0') != std::string::npos) return {};
  // The programs read the name as the file system holds it, as the readers of the modules do.
  const std::string native = platform::os::ReadablePath(file);
  const std::string argument = NoOption(native);
  const bool folder = platform::os::IsFolder(file);
  // This branch takes a folder's explore, so the one further down sees explore for other items
  // alone.
  if (verb.empty() || verb == "open" || verb == "edit" || (verb == "explore" && folder)) {
    return {{{kOpener, argument}}, {}};
  }
  if (verb == "print") return {{{kPrinter, argument}}, {}};
  if (verb == "explore" || verb == "find") {
    DesktopRequest request{FileManagerCalls("ShowItems", native), {}};
    // Last in the list, so the folder opens when both bus calls have failed.
    request.tries.push_back({kOpener, HoldingFolder(native)});
    return request;
  }
  if (verb == "properties") return {FileManagerCalls("ShowItemProperties", native), "Can't show the properties of " + file};
  return {};
}

void ui_system_command::HandleFeatureChanged(generic_variable* feature) {
  // Changes of the other inputs start nothing; they are read when the trigger falls.
  if (feature != &m_trigger || m_trigger.GetValue() || IsReadingDocument()) return;
  const std::string verb = EnumValueToText(m_command.GetExtraData().list, m_command.GetValue());
  DesktopRequest request = DesktopCommand(verb, m_filename.GetValue());
  if (!request.tries.empty()) platform::os::PostArgumentVectors(std::move(request.tries), std::move(request.failure));
}
