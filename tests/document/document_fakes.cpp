#include "document/document_fakes.h"

#include <map>

#include "document/document_version.h"
#include "registry/module_class_binding.h"
#include "registry/module_registry.h"

namespace document_test {

const platform::archive::ClassRecord FakePlug::kClassRecord =
    platform::archive::ClassRecord::For<FakePlug>("TestPlug", 1);
const platform::archive::ClassRecord FakeContainer::kClassRecord =
    platform::archive::ClassRecord::For<FakeContainer>("TestContainer", 1);

void FakePlug::Serialize(platform::archive::Archive& ar) {
  std::int16_t index = static_cast<std::int16_t>(GetPlugIndex());
  ar.Field(index);
  SetPlugIndex(index);
  ar.Text(Value());
  if (GetDocumentVersion() > 35) {
    std::uint32_t lines = static_cast<std::uint32_t>(GetLineCount());
    ar.Count(lines);
    if (lines != 0) throw platform::archive::ArchiveException(platform::archive::ArchiveException::Cause::badClass, "lines");
  }
}

void FakePlug::DeleteLines() {
  Lines().clear();
  ++linesDeleted;
}

void FakePlug::SetValueText(const std::string& text) {
  if (text == Value()) return;
  Value() = text;
  if (GetOwner() != nullptr) GetOwner()->OnPlugValueChanged(this);
}

std::string FakePlug::GetEnumList() const {
  return GetOwner() != nullptr ? GetOwner()->GetPlugEnumList(*this, GetDeclaration().GetList()) : std::string();
}

namespace {

std::unique_ptr<CPlug2> MakeFakePlug(CUG& owner, int index, DeclaredPlugKind kind, const InterfaceObject& declaration) {
  const std::string value = kind == DeclaredPlugKind::containerIo ? std::string() : declaration.GetDefault();
  return std::make_unique<FakePlug>(&owner, index, value, kind);
}

}  // namespace

FakePlugClasses::FakePlugClasses() { SetDeclaredPlugFactory(&MakeFakePlug); }

FakePlugClasses::~FakePlugClasses() { SetDeclaredPlugFactory(nullptr); }

FakeContainer::FakeContainer() : CContainer(&TestType(kContainerType)) {}

void FakeContainer::Serialize(platform::archive::Archive& ar) {
  std::uint32_t count = 0;
  ar.Count(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    if (std::unique_ptr<CUG> child = ar.ReadOwned<CUG>()) Adopt(child.release());
  }
}

void FakeContainer::SelectAllExcept(bool selected, CDocOb* except) {
  for (const std::unique_ptr<CDocOb>& child : children) {
    if (child.get() != except) child->SetSelected(selected, false);
  }
}

CDocOb& FakeContainer::Adopt(CDocOb* object) {
  object->SetParent(this);
  children.emplace_back(object);
  return *object;
}

void FakeContainer::RemoveObject(CDocOb* object) {
  removed.push_back(object);
  for (std::unique_ptr<CDocOb>& child : children) {
    if (child.get() == object) child.release();
  }
  std::erase(children, nullptr);
}

void ThreePlugModule::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(&in, "Signal In", DR_IN, PT_DOUBLE, "5", "", 0, "The signal");
  declarations.emplace_back(nullptr, "Mode", DR_IN, PT_ENUM, "1", "Off,On", 0, "");
  declarations.emplace_back(nullptr, "Out", DR_OUT, PT_DOUBLE, "", "", 0, "");
}

void SparePlugModule::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(nullptr, "In", DR_IN, PT_TEXT, "a", "", 0, "");
  declarations.emplace_back(nullptr, "Link", DR_IN, PT_ENUM, "0", "", io_flags::kNoEnginePlug, "");
  declarations.emplace_back(nullptr, "Spare", DR_IN, PT_TEXT, "", "", io_flags::kAutoDuplicate, "");
  declarations.emplace_back(nullptr, "Out", DR_OUT, PT_TEXT, "", "", 0, "");
}

void AutoListModule::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(nullptr, "Choice", DR_IN, PT_ENUM, "0", "{AUTO}", 0, "");
  declarations.emplace_back(nullptr, "Link", DR_OUT, PT_ENUM, "0", "{AUTO}", io_flags::kNoEnginePlug | 0x800, "");
  declarations.emplace_back(nullptr, "Spare", DR_IN, PT_TEXT, "", "", io_flags::kAutoDuplicate, "");
}

void ProgramModule::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(nullptr, "Program", DR_PARAMETER, PT_ENUM, "0", "range 0,199", 0, "");
}

Module_Info& TestType(const char* uniqueName) {
  static const bool registered = [] {
    ModuleRegistry& registry = ModuleRegistry::Instance();
    registry.RegisterModule(std::make_unique<Module_Info>(kThreePlugType, "", 0, 0, nullptr,
                                                          &MakeEngineObject<ThreePlugModule>, 0x100,
                                                          kThreePlugLegacyNumber));
    registry.RegisterModule(std::make_unique<Module_Info>(kSparePlugType, "", 0, 0, nullptr,
                                                          &MakeEngineObject<SparePlugModule>, 0x100, -1));
    registry.RegisterModule(std::make_unique<Module_Info>(kAutoListType, "", 0, 0, nullptr,
                                                          &MakeEngineObject<AutoListModule>, 0x100, -1));
    registry.RegisterModule(std::make_unique<Module_Info>(kProgramType, "", 0, 0, nullptr,
                                                          &MakeEngineObject<ProgramModule>, 0x180, -1));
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
