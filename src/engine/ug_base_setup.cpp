// The build-time half of ug_base: plugs from declarations or the document, document values,
// voice clones, plug lookup and the module's title.
#include <cxxabi.h>

#include <cstdlib>
#include <stdexcept>
#include <typeinfo>

#include "engine/module_document.h"
#include "engine/ug_base.h"

namespace {

constexpr int kSpareFlags = io_flags::kAutoDuplicate | io_flags::kSpare;

// Which document plugs get an engine plug; the engine plugs follow them in the same order.
bool GetsEnginePlug(const DocumentPlugView& plug, std::size_t declaration_count) {
  if ((plug.flags & io_flags::kNoEnginePlug) != 0) return false;
  if ((plug.flags & kSpareFlags) != 0) return !plug.unconnected_spare;
  return plug.plug_index >= 0 && static_cast<std::size_t>(plug.plug_index) < declaration_count;
}

}  // namespace

void ug_base::SetupFromDocument(ModuleDocument& document) {
  SetAudioMaster(document.GetEngineMaster());
  std::vector<InterfaceObject> declarations;
  DeclarePlugs(declarations);
  for (int position = 0; position < document.GetPlugCount(); ++position) {
    const DocumentPlugView plug = document.GetPlugView(position);
    if (!GetsEnginePlug(plug, declarations.size())) continue;
    if ((plug.flags & kSpareFlags) != 0) {
      AddPlug(std::make_unique<UPlug>(*this, plug.direction, plug.datatype));
    } else {
      AddPlug(std::make_unique<UPlug>(*this, declarations[static_cast<std::size_t>(plug.plug_index)]));
    }
  }
  document_ = &document;
  CreateBuffers();
}

void ug_base::BuildDeclaredPlugs() {
  std::vector<InterfaceObject> declarations;
  DeclarePlugs(declarations);
  for (const InterfaceObject& declaration : declarations) {
    if ((declaration.GetFlags() & kSpareFlags) == 0) AddPlug(std::make_unique<UPlug>(*this, declaration));
  }
}

void ug_base::ApplyDocumentValues() {
  if (document_ == nullptr) return;
  std::vector<InterfaceObject> declarations;
  DeclarePlugs(declarations);
  std::size_t index = 0;
  for (int position = 0; position < document_->GetPlugCount() && index < plugs_.size(); ++position) {
    const DocumentPlugView plug = document_->GetPlugView(position);
    // Passing over every plug that got no engine plug keeps the two walks in step.
    if (!GetsEnginePlug(plug, declarations.size())) continue;
    if (plug.uses_own_value) plugs_[index]->SetValueFromText(plug.value);
    ++index;
  }
}

std::unique_ptr<ug_base> ug_base::Clone() {
  std::unique_ptr<ug_base> copy = CreateObject();
  CloneInto(*copy);
  return copy;
}

void ug_base::CloneInto(ug_base& copy) {
  copy.next_clone_ = next_clone_;
  next_clone_ = &copy;
  copy.document_ = document_;
  copy.SetSortOrder(GetSortOrder());
  copy.parent_ = parent_;
  copy.program_change_target_ = program_change_target_;
  copy.SetAudioMaster(GetAudioMaster());
  copy.BuildDeclaredPlugs();
  for (std::size_t i = copy.plugs_.size(); i < plugs_.size(); ++i) {
    copy.AddPlug(std::make_unique<UPlug>(copy, *plugs_[i]));
  }
  copy.CreateBuffers();
  copy.flags_ = (flags_ & ~(ug_flags::kAsleep | ug_flags::kOpen)) | ug_flags::kClone;
}

UPlug& ug_base::AddPlug(std::unique_ptr<UPlug> plug) {
  plugs_.push_back(std::move(plug));
  return *plugs_.back();
}

UPlug& ug_base::GetPlug(int index) const {
  if (index < 0 || index >= GetPlugCount()) throw std::invalid_argument("plug index out of range");
  return *plugs_[static_cast<std::size_t>(index)];
}

UPlug* ug_base::GetPlugByName(std::string_view name) {
  std::vector<InterfaceObject> declarations;
  DeclarePlugs(declarations);
  for (std::size_t i = 0; i < declarations.size(); ++i) {
    if (declarations[i].GetName() == name) return i < plugs_.size() ? plugs_[i].get() : nullptr;
  }
  return nullptr;
}

int ug_base::IndexOfPlug(const UPlug& plug) const {
  for (std::size_t i = 0; i < plugs_.size(); ++i) {
    if (plugs_[i].get() == &plug) return static_cast<int>(i);
  }
  throw std::invalid_argument("plug not held by its owner");
}

std::string ug_base::GetTitle() const {
  if (document_ != nullptr) return document_->GetName();
  // A module the engine made itself is named by its class.
  int status = 0;
  const char* mangled = typeid(*this).name();
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string title = status == 0 && demangled != nullptr ? demangled : mangled;
  std::free(demangled);
  return title;
}
