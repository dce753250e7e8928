// The build-time half of ug_base: plugs from declarations or the document, document values,
// voice clones, plug lookup and the module's title.
#include <cxxabi.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <typeinfo>

#include "engine/connector.h"
#include "engine/module_document.h"
#include "engine/ug_base.h"

namespace {


// A new document plug of the declaration takes its value text.
bool TakesDefault(const InterfaceObject& declaration) {
  const plug_direction direction = declaration.GetDirection();
  if (direction == DR_IN || direction == DR_PARAMETER) return true;
  return direction == DR_OUT && (declaration.GetFlags() & io_flags::kOwnValue) != 0;
}

// One engine plug of a document-built module: its declaration and the document plug it stands
// for, when there is one.
struct Binding {
  std::size_t declaration;
  std::optional<DocumentPlugView> document;
};

// The engine plugs follow the declarations, never the document's order: one per declaration,
// standing for the first document plug made for it (for none when the document lacks it), and
// for a spare declaration one per connected copy instead. GUI links (which the engine never
// sees), repeats of a plain declaration and plugs outside the declarations stand for no engine
// plug; so a damaged plug list can neither shift the plugs nor leave a declaration without one.
std::vector<Binding> BindByDeclaration(const ModuleDocument& document, const std::vector<InterfaceObject>& declarations) {
  std::vector<std::vector<DocumentPlugView>> made(declarations.size());
  for (int position = 0; position < document.GetPlugCount(); ++position) {
    DocumentPlugView plug = document.GetPlugView(position);
    if ((plug.flags & io_flags::kNoEnginePlug) != 0) continue;
    if (plug.plug_index < 0 || static_cast<std::size_t>(plug.plug_index) >= declarations.size()) continue;
    made[static_cast<std::size_t>(plug.plug_index)].push_back(std::move(plug));
  }
  std::vector<Binding> bindings;
  for (std::size_t i = 0; i < declarations.size(); ++i) {
    if ((declarations[i].GetFlags() & io_flags::kNoEnginePlug) != 0) continue;
    if (!declarations[i].IsSpare()) {
      bindings.push_back({i, made[i].empty() ? std::nullopt : std::optional(std::move(made[i].front()))});
      continue;
    }
    for (DocumentPlugView& copy : made[i]) {
      if (!copy.unconnected_spare) bindings.push_back({i, std::move(copy)});
    }
  }
  return bindings;
}

}  // namespace

void ug_base::SetupFromDocument(ModuleDocument& document) {
  SetAudioMaster(document.GetEngineMaster());
  std::vector<InterfaceObject> declarations;
  DeclarePlugs(declarations);
  for (const Binding& binding : BindByDeclaration(document, declarations)) {
    const InterfaceObject& declaration = declarations[binding.declaration];
    // A spare copy takes the document plug's own direction and type (a container's wall plug
    // takes those of what it passes through).
    UPlug& plug = declaration.IsSpare()
                      ? AddPlug(std::make_unique<UPlug>(*this, binding.document->direction, binding.document->datatype))
                      : AddPlug(std::make_unique<UPlug>(*this, declaration));
    plug.SetDeclarationIndex(static_cast<int>(binding.declaration));
  }
  document_ = &document;
  CreateBuffers();
}

void ug_base::BuildDeclaredPlugs() {
  std::vector<InterfaceObject> declarations;
  DeclarePlugs(declarations);
  for (std::size_t i = 0; i < declarations.size(); ++i) {
    if (declarations[i].IsSpare()) continue;
    AddPlug(std::make_unique<UPlug>(*this, declarations[i])).SetDeclarationIndex(static_cast<int>(i));
  }
}

void ug_base::ApplyDocumentValues() {
  if (document_ == nullptr) return;
  std::vector<InterfaceObject> declarations;
  DeclarePlugs(declarations);
  const std::vector<Binding> bindings = BindByDeclaration(*document_, declarations);
  for (std::size_t i = 0; i < bindings.size() && i < plugs_.size(); ++i) {
    const Binding& binding = bindings[i];
    const InterfaceObject& declaration = declarations[binding.declaration];
    if (binding.document.has_value()) {
      if (binding.document->uses_own_value) plugs_[i]->SetValueFromText(binding.document->value);
    } else if (TakesDefault(declaration)) {
      plugs_[i]->SetValueFromText(declaration.GetDefault());
    }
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
  // Flagged first, so that a type may declare its copy's plugs as a copy's.
  copy.flags_ = (flags_ & ~(ug_flags::kAsleep | ug_flags::kOpen)) | ug_flags::kClone;
  // Plug for plug, so that the clone's indexes are the original's wherever a type declares its
  // spares: a plain declaration's plug binds the copy's own variable, a spare copy is made after
  // the original's.
  std::vector<InterfaceObject> declarations;
  copy.DeclarePlugs(declarations);
  for (const std::unique_ptr<UPlug>& plug : plugs_) {
    const int index = plug->GetDeclarationIndex();
    const bool plain = index >= 0 && static_cast<std::size_t>(index) < declarations.size() &&
                       !declarations[static_cast<std::size_t>(index)].IsSpare();
    if (plain) {
      copy.AddPlug(std::make_unique<UPlug>(copy, declarations[static_cast<std::size_t>(index)])).SetDeclarationIndex(index);
    } else {
      copy.AddPlug(std::make_unique<UPlug>(copy, *plug));
    }
  }
  copy.CreateBuffers();
}

UPlug& ug_base::AddPlug(std::unique_ptr<UPlug> plug) {
  plugs_.push_back(std::move(plug));
  return *plugs_.back();
}

UPlug* ug_base::GetPlug(int index) const {
  if (index < 0 || index >= GetPlugCount()) return nullptr;
  return plugs_[static_cast<std::size_t>(index)].get();
}

UPlug* ug_base::GetDeclaredPlug(int declaration, int copy) const {
  for (const std::unique_ptr<UPlug>& plug : plugs_) {
    if (plug->GetDeclarationIndex() == declaration && copy-- == 0) return plug.get();
  }
  return nullptr;
}

UPlug* ug_base::GetPlugByName(std::string_view name) {
  std::vector<InterfaceObject> declarations;
  DeclarePlugs(declarations);
  for (std::size_t i = 0; i < declarations.size(); ++i) {
    if (declarations[i].GetName() == name) return GetDeclaredPlug(static_cast<int>(i));
  }
  return nullptr;
}

state_type ug_base::GetPlugState(int index) const {
  const UPlug* plug = GetPlug(index);
  return plug != nullptr ? plug->GetState() : ST_STOP;
}

void ug_base::SetPlugState(int index, sample_clock time, state_type state) {
  if (UPlug* plug = GetPlug(index)) plug->SetState(time, state);
}

float ug_base::GetPlugSample(int index) const {
  const UPlug* plug = GetPlug(index);
  return plug != nullptr ? plug->GetCurrentSample() : 0.0f;
}

bool ug_base::HasPlugFlag(int index, int flag) const {
  const UPlug* plug = GetPlug(index);
  return plug != nullptr && plug->HasFlag(flag);
}

void ug_base::ResumePlugDestinations(int index) {
  if (UPlug* plug = GetPlug(index)) plug->ResumeDestinations();
}

bool ug_base::Feeds(const connector& from, int index) const {
  const UPlug* plug = GetPlug(index);
  return plug != nullptr && &from.GetDestination() == plug;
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
