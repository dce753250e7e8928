/*
 * Builds project archives byte by byte for a chosen version and implements the probe classes that
 * record how they are loaded. A project is a chain of pieces: the header, the root's class and
 * module part, the child count, the children, the container's closing fields and, for a few old
 * versions, a trailer. The pieces carry no markers, so they have to be appended in exactly this
 * order and with the same version throughout. Classes and objects share one running index, so
 * adding an object shifts the numbers that later tags use. The probes report through a global log
 * and a static hook, which outlive a single test.
 */
#include "app/document/project_fixture.h"

#include <cstdint>

namespace docbase_test {
namespace {

using archive_test::Bytes;

// A module's own part at the version: its type, no plugs, the title, enabled, the rectangle.
Bytes ModulePart(int version, const char* type, int legacyNumber, const char* title) {
  Bytes bytes;
  // The type is stored by name from 79 on, as a number before the plugs from 37 to 78, and as a
  // number after the title up to 7. Versions 8 to 36 store neither.
  if (version >= 79) bytes.ShortText(type);
  if (version >= 37 && version < 79) bytes.I32(legacyNumber);
  if (version >= 37 && version < 59) bytes.ObjectTag(0);  // the old parent link
  // The zero is the plug count, so the title follows at once.
  bytes.U16(0).ShortText(title);
  if (version <= 7) bytes.I32(legacyNumber);
  bytes.U16(0);
  if (version >= 37) bytes.I32(0).I32(0).I32(40).I32(30);
  return bytes;
}

// A container's fields after its children.
Bytes ContainerTail(int version) {
  Bytes bytes;
  // The fields for versions above 94950 come in two places, four numbers here and one byte at the
  // very end.
  if (version > 94950) bytes.I32(0).I32(0).I32(0).I32(0);
  bytes.I32(30).I32(30).I32(530).I32(330);
  bytes.I32(0).I32(0).I32(500).I32(400);
  if (version > 27) bytes.I32(0).I32(0).I32(0).I32(0);
  // Version 8 ends after the two rectangles, at 32 bytes; version 9 adds this number and comes to
  // 36.
  if (version > 8) bytes.I32(0);
  if (version >= 48) bytes.ShortText("default");
  if (version >= 50) bytes.U16(0).I32(0);
  if (version > 94950) bytes.U8(0);
  return bytes;
}

// ModulePart takes this number for each version but writes it only up to 7 and from 37 to 78.
constexpr int kContainerLegacyNumber = 3;

Bytes ChildCount(int version, std::uint32_t count) {
  // The count grows from 16 to 32 bits at version 10. A wrong width would shift all that follows.
  return version <= 9 ? Bytes().U16(static_cast<std::uint16_t>(count)) : Bytes().U32(count);
}

}  // namespace

Bytes ProjectHeader(int version, bool skins, const char* embeddedName) {
  Bytes bytes;
  bytes.I32(version);
  // A list of one file: its class and name, then the length 3 and as many bytes of data.
  if (version > 82) bytes.U16(1).NewClass(1, "imbedded_file").ShortText(embeddedName).I32(3).Chars("abc");
  if (version > 15 && version < 49) bytes.ShortText("dropped");
  if (version > 20 && version < 48) bytes.Fill(3 * 60, 0x11);
  bytes.ShortText("not kept");
  if (version > 8) bytes.I32(7);
  if (version > 19 && version < 94960) bytes.I32(8);
  if (version > 44) bytes.I32(9);
  // Versions up to 55 end here. They have no skin flag either, so the skins argument has no effect
  // on them.
  if (version <= 55) return bytes;
  bytes.ShortText(kIdText);
  if (version > 61) bytes.ShortText("not kept");
  if (version > 57) bytes.I32(1).ShortText("kept");
  if (version > 63) bytes.I32(0);  // cannot run mono
  if (version > 56) bytes.I32(kEditorWidth).I32(kEditorHeight);
  // The gates inside this block only matter from version 69 on; the text for versions below 94400
  // is therefore written for 69 to 94399.
  if (version > 68) {
    bytes.I32(kPluginFlags).I32(kProgramCount);
    if (version > 70) bytes.ShortText("kept too");
    if (version > 85) bytes.ShortText("not kept");
    if (version < 94400) bytes.ShortText("dropped");
    bytes.ShortText("not kept");
  }
  bytes.I32(skins ? 1 : 0);
  // One skin without images or font categories.
  if (skins) bytes.I32(1).ShortText(kSkinName).ObjectTag(0).U16(0);
  return bytes;
}

namespace {

// Versions 11 to 15 store a text behind the root. From 16 to 48 the header holds one instead.
Bytes Trailer(int version) { return version > 10 && version < 16 ? Bytes().ShortText("dropped") : Bytes(); }

}  // namespace

Bytes EmptyProject(const ProjectOptions& options) {
  const int v = options.version;
  return ProjectHeader(v, options.skins)
      .NewClass(95, options.rootClass)
      .Append(ModulePart(v, "Container", kContainerLegacyNumber, "Main"))
      .Append(ChildCount(v, 0))
      .Append(ContainerTail(v))
      .Append(Trailer(v));
}

Bytes TreeProject() {
  constexpr int v = kCurrentDocumentVersion;
  // Running index: 1 the embedded file's class, 2 the file, 3 CContainer, 4 the root, 5
  // "Second", 6 "Main Patch", 7 CUG, 8 "X", 9 "Y".
  const auto inner = [](const char* title) {
    // The class tag is left to the caller, because the lambda covers only what follows it.
    return ModulePart(v, "Container", kContainerLegacyNumber, title).Append(ChildCount(v, 0)).Append(ContainerTail(v));
  };
  return ProjectHeader(v, true)
      .NewClass(95, "CContainer")
      .Append(ModulePart(v, "Container", kContainerLegacyNumber, "Main"))
      .Append(ChildCount(v, 4))
      .ClassTag(3)
      .Append(inner("Second"))
      .ClassTag(3)
      .Append(inner("Main Patch"))
      .NewClass(1, "CUG")
      .Append(ModulePart(v, "IO Mod", 0, "X"))
      .ClassTag(7)
      .Append(ModulePart(v, "IO Mod", 0, "Y"))
      .Append(ContainerTail(v));
}

Bytes SkinChildProject() {
  constexpr int v = kCurrentDocumentVersion;
  // Running index: 1 and 2 the embedded file, 3 CContainer, 4 the root, 5 SkinInfo, 6 the skin,
  // 7 SkinFontInfo, 8 the font, 9 CLine2, 10 the line.
  return ProjectHeader(v)
      .NewClass(95, "CContainer")
      .Append(ModulePart(v, "Container", kContainerLegacyNumber, "Main"))
      .Append(ChildCount(v, 2))
      .NewClass(1, "SkinInfo")
      .ShortText(kSkinName)
      .ObjectTag(0)
      .U16(1)
      .NewClass(1, "SkinFontInfo")
      .ShortText("normal")
      .ShortText("System")
      .I32(12)
      .I32(0)
      .I32(0)
      .I32(0)
      .NewClass(1, "CLine2")
      .ShortText("Line")
      .ObjectTag(8)
      .ObjectTag(8)
      .Append(ContainerTail(v));
}

Bytes ProbeTreeProject(int version) {
  const int v = version;
  // Running index: 1 the embedded file's class, 2 the file, 3 ProbeContainer. A container puts
  // each child it reads in front, so the children are stored last first.
  const auto probe = [v](const char* title, std::uint32_t children) {
    // The closing fields are left out because they come after the children, so each use below
    // appends them once its children are written.
    return ModulePart(v, "Container", kContainerLegacyNumber, title).Append(ChildCount(v, children));
  };
  return ProjectHeader(v)
      .NewClass(95, "ProbeContainer")
      .Append(probe("Main", 2))
      .ClassTag(3)
      .Append(probe("Second", 0))
      .Append(ContainerTail(v))
      .ClassTag(3)
      .Append(probe("First", 1))
      .NewClass(1, "ProbeModule")
      .Append(ModulePart(v, "IO Mod", 0, "Inside"))
      .Append(ContainerTail(v))
      .Append(ContainerTail(v))
      .Append(Trailer(v));
}

const platform::archive::ClassRecord ProbeContainer::kClassRecord =
    platform::archive::ClassRecord::For<ProbeContainer>("ProbeContainer", 95, true);

// Entries stay until a test clears them.
std::vector<std::string> probeUpgrades;

const platform::archive::ClassRecord ProbeModule::kClassRecord =
    platform::archive::ClassRecord::For<ProbeModule>("ProbeModule", 1);

void ProbeModule::UpgradeFromVersion(int version) { probeUpgrades.push_back(GetName() + " " + std::to_string(version)); }

std::function<void(ProbeContainer&)> ProbeContainer::onLoaded;

void ProbeContainer::UpgradeFromVersion(int version) {
  upgradedFrom = version;
  // The entry is made before the base call, so a container's line stands ahead of whatever that
  // call logs.
  probeUpgrades.push_back(GetName() + " " + std::to_string(version));
  CContainer::UpgradeFromVersion(version);
}

void ProbeContainer::OnLoaded() {
  CContainer::OnLoaded();
  // The flag is fixed at this moment, because an upgrade that came later would set upgradedFrom
  // just the same and hide the wrong order.
  upgradedBeforeLoaded = upgradedFrom != 0;
  documentVersionWhenLoaded = GetDocumentVersion();
  // With no document, or one of another class, the cast gives null and the field stays 0.
  if (const auto* document = dynamic_cast<const COrvantaDocBase*>(GetDocument())) {
    fileVersionWhenLoaded = document->GetFileVersion();
  }
  // The hook runs last, so the values above are recorded even if it throws. Calling an empty
  // std::function would throw by itself, hence the test.
  if (onLoaded) onLoaded(*this);
}

}  // namespace docbase_test
