#include "document/document_fakes.h"

#include <algorithm>
#include <map>

#include "document/document_version.h"
#include "registry/module_class_binding.h"
#include "registry/module_registry.h"

namespace document_test {

// The name and number have to agree with what the tests' byte streams give for a new container
// object, or the archive could not match them to this class.
const platform::archive::ClassRecord FakeContainer::kClassRecord =
    platform::archive::ClassRecord::For<FakeContainer>("TestContainer", 1);

FakeContainer::FakeContainer() : CContainer(&TestType(kContainerType)) {}

// Uses a reduced layout of a child count followed by the children, and does not call the base
// class, so no type, name or rect of the container itself is expected in the stream. The count
// starts at 0 and is only filled by loading; a storing archive gets no children.
void FakeContainer::Serialize(platform::archive::Archive& ar) {
  std::uint32_t count = 0;
  ar.Count(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    // A null object reference is skipped, so there can be fewer children than the count says.
    // Ownership passes from the archive to the local pointer and on to the container.
    if (std::unique_ptr<CUG> child = ar.ReadOwned<CUG>()) Adopt(child.release());
  }
}

// Takes ownership of a raw pointer, so the object must come from new and have no other owner.
// Moving the smart pointer does not move the object, and the returned reference holds for as long
// as the container keeps it.
CDocOb& FakeContainer::Adopt(CDocOb* object) {
  AddChild(std::unique_ptr<CDocOb>(object));
  return *object;
}

// The cast needs no check because the adopted object was created as a CUG in the same expression.
CUG& FakeContainer::AddModule(const char* type) { return static_cast<CUG&>(Adopt(new CUG(&TestType(type)))); }

void FakeContainer::RemoveObject(CDocOb* object) {
  // Noted before the base class runs, since the object may be gone afterwards. The list serves for
  // comparing addresses, not for reaching the objects.
  removed.push_back(object);
  CContainer::RemoveObject(object);
}

TestControl::TestControl(std::string name, int id, bool output) : m_id(id), m_output(output) { CUG::SetName(name); }

void TestControl::SetPatchValueText(int program, const std::string& text) {
  // Programs run from 0 to 127; a text for any other number is dropped silently.
  if (program >= 0 && program < 128) values[static_cast<std::size_t>(program)] = text;
}

void TestControl::CopyPatchToRange(int first, int last) {
  // Copied before the loop, which may overwrite the very slot that the current text comes from.
  const std::string current = GetValueText();
  // Both ends are included and limited to 0 to 127: a range of -3 to 200 fills all 128 slots, and
  // one whose first exceeds its last fills none.
  for (int program = std::max(first, 0); program <= last && program < 128; ++program) values[static_cast<std::size_t>(program)] = current;
}

int TestControl::CurrentProgram() const {
  // Without per-program values, or without a parent to ask, program 0 is used. The parent test has
  // to come before the call through that pointer.
  return perProgram && GetParent() != nullptr ? GetParent()->GetCurrentProgram() : 0;
}

void ThreePlugModule::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  // Only this plug is tied to a member variable; the other two pass null and have no storage in
  // the module.
  declarations.emplace_back(&in, "Signal In", DR_IN, PT_DOUBLE, "5", "", 0, "The signal");
  declarations.emplace_back(nullptr, "Mode", DR_IN, PT_ENUM, "1", "Off,On", 0, "");
  declarations.emplace_back(nullptr, "Out", DR_OUT, PT_DOUBLE, "", "", 0, "");
}

void SparePlugModule::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(nullptr, "In", DR_IN, PT_TEXT, "a", "", 0, "");
  declarations.emplace_back(nullptr, "Link", DR_IN, PT_ENUM, "0", "", io_flags::kNoEnginePlug, "");
  // The self-duplicating plug stands before the output here, so it is not the last declaration,
  // unlike in AutoListModule.
  declarations.emplace_back(nullptr, "Spare", DR_IN, PT_TEXT, "", "", io_flags::kAutoDuplicate, "");
  declarations.emplace_back(nullptr, "Out", DR_OUT, PT_TEXT, "", "", 0, "");
}

void AutoListModule::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  // The same automatic list marker appears on an input that the engine sees and on an output
  // flagged to have no engine plug, covering both directions.
  declarations.emplace_back(nullptr, "Choice", DR_IN, PT_ENUM, "0", "{AUTO}", 0, "");
  declarations.emplace_back(nullptr, "Link", DR_OUT, PT_ENUM, "0", "{AUTO}", io_flags::kNoEnginePlug | 0x800, "");
  declarations.emplace_back(nullptr, "Spare", DR_IN, PT_TEXT, "", "", io_flags::kAutoDuplicate, "");
}

void SourceModule::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  // This list text equals that of SignalModule's "List In" and differs from its two other list
  // inputs.
  declarations.emplace_back(nullptr, "List Out", DR_OUT, PT_ENUM, "0", "a,b", 0, "");
  declarations.emplace_back(nullptr, "Text Out", DR_OUT, PT_TEXT, "", "", 0, "");
}

void SignalModule::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(nullptr, "Audio In", DR_IN, PT_AUDIO, "0", "", 0, "");
  declarations.emplace_back(nullptr, "Audio Out", DR_OUT, PT_AUDIO, "", "", 0, "");
  declarations.emplace_back(nullptr, "MIDI In", DR_IN, PT_MIDI, "", "", 0, "");
  declarations.emplace_back(nullptr, "MIDI Out", DR_OUT, PT_MIDI, "", "", 0, "");
  declarations.emplace_back(nullptr, "List In", DR_IN, PT_ENUM, "0", "a,b", 0, "");
  // Shares its list with the next input; the two differ in name and in the flag 0x4000, so a
  // different outcome between them comes from that flag.
  declarations.emplace_back(nullptr, "Other List In", DR_IN, PT_ENUM, "0", "x,y", 0, "");
  declarations.emplace_back(nullptr, "Any List In", DR_IN, PT_ENUM, "0", "x,y", 0x4000, "");
  declarations.emplace_back(nullptr, "Text In", DR_IN, PT_TEXT, "t", "", 0, "");
  declarations.emplace_back(nullptr, "Own Out", DR_OUT, PT_TEXT, "mine", "", io_flags::kOwnValue, "");
}

void ProgramModule::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  // The choices are given as a range instead of names. It reaches 199, beyond the 128 programs for
  // which TestControl keeps texts.
  declarations.emplace_back(nullptr, "Program", DR_PARAMETER, PT_ENUM, "0", "range 0,199", 0, "");
}

// The initializer of the static local runs once, on the first call, so calling this from several
// tests or during static initialization registers nothing twice. The lookup result is dereferenced
// unchecked, so the name must already be in the registry.
Module_Info& TestType(const char* uniqueName) {
  static const bool registered = [] {
    ModuleRegistry& registry = ModuleRegistry::Instance();
    // The one type here with a legacy number, which lets streams from before version 79 name it.
    // The others pass -1, a value that leaves an object's type as it was when read.
    registry.RegisterModule(std::make_unique<Module_Info>(kThreePlugType, "", 0, 0, nullptr,
                                                          &MakeEngineObject<ThreePlugModule>, 0x100,
                                                          kThreePlugLegacyNumber));
    registry.RegisterModule(std::make_unique<Module_Info>(kSparePlugType, "", 0, 0, nullptr,
                                                          &MakeEngineObject<SparePlugModule>, 0x100, -1));
    registry.RegisterModule(std::make_unique<Module_Info>(kAutoListType, "", 0, 0, nullptr,
                                                          &MakeEngineObject<AutoListModule>, 0x100, -1));
    registry.RegisterModule(std::make_unique<Module_Info>(kProgramType, "", 0, 0, nullptr,
                                                          &MakeEngineObject<ProgramModule>, 0x180, -1));
    registry.RegisterModule(std::make_unique<Module_Info>(kSourceType, "", 0, 0, nullptr,
                                                          &MakeEngineObject<SourceModule>, 0x100, -1));
    registry.RegisterModule(std::make_unique<Module_Info>(kSignalType, "", 0, 0, nullptr,
                                                          &MakeEngineObject<SignalModule>, 0x100, -1));
    // No engine factory is given, so this type has no engine class to declare plugs for it.
    registry.RegisterModule(std::make_unique<Module_Info>(kContainerType, "", 0, 0, nullptr, nullptr, 0x100, -1));
    return true;
  }();
  (void)registered;
  return *ModuleRegistry::Instance().GetModuleInfo(uniqueName);
}

namespace {

// Registered while the program loads, so that archives read by any test can name them.
[[maybe_unused]] const Module_Info& g_registered = TestType(kThreePlugType);

}  // namespace

}  // namespace document_test
