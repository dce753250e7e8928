/*
 * InitInstance loads the document, WireHostModules then works on that document's containers, and
 * StartEngine builds and runs an engine from the root it is handed. StopSound, RestartEngine and
 * ToggleEngine do not touch the engine themselves but go through the effect's suspend and resume.
 * The calls that serve the modules pass straight to the effect, apart from the time info, which is
 * kept in a member here.
 */
#include "plugin/app_vst.h"

#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <type_traits>

#include "document/container.h"
#include "document/cug.h"
#include "document/plug.h"
#include "engine/ov_audio_master.h"
#include "engine/ug_base.h"
#include "plugin/doc_vst.h"
#include "plugin/ov_vst.h"

COrvantaAppVST::COrvantaAppVST(OvVst& effect) : effect_(effect) {}

// The document was given a pointer to this application, so it is deleted while the application is
// still whole.
COrvantaAppVST::~COrvantaAppVST() { DeleteDocument(); }

bool COrvantaAppVST::InitInstance() {
  if (!COrvantaAppBase::InitInstance()) return false;
  vendor_ = "Vardeno";
  SetWindowThread(std::this_thread::get_id());
  const std::string library = GetLibraryPath();
  if (library.empty()) return false;
  return LoadDocument(library);
}

bool COrvantaAppVST::LoadDocument(const std::string& libraryPath) {
  // The old document goes before the new one is made. The new one is stored before it loads, so it
  // stays in place when Load answers false or throws.
  DeleteDocument();
  document_ = std::make_unique<COrvantaDocVST>(this);
  return document_->Load(libraryPath);
}

COrvantaDocBase* COrvantaAppVST::GetDocument() { return document_.get(); }

void COrvantaAppVST::DeleteDocument() { document_.reset(); }

namespace {

CUG& AddHostModule(CContainer& root, const char* type) {
  std::unique_ptr<CDocOb> module = CDocOb::CreateByName(type);
  // The type is checked while the unique_ptr still owns the module, so a failed creation or a
  // wrong type throws with the root unchanged.
  auto* made = dynamic_cast<CUG*>(module.get());
  if (made == nullptr) throw std::runtime_error(std::string("no module type ") + type);
  root.AddObject(std::move(module));
  return *made;
}

// The auto-duplicating "Audio" spare, which the host modules always hold last.
CPlug2* AudioSpare(const CUG& module) { return module.GetPlugAt(module.GetPlugCount() - 1); }

}  // namespace

void COrvantaAppVST::WireHostModules() {
  CContainer* main = document_ != nullptr ? document_->GetInnerContainer() : nullptr;
  if (main == nullptr) return;
  CContainer& root = *document_->GetRootContainer();
  CUG& output = AddHostModule(root, "VST Output");
  CUG& input = AddHostModule(root, "VST Input");
  // Connecting may add plugs (duplicated spares), so the count is read on every turn.
  for (int position = 0; position < main->GetPlugCount(); ++position) {
    CPlug2* plug = main->GetPlugAt(position);
    if (plug == nullptr || plug->IsUnconnectedSpare()) continue;
    const bool is_input = plug->GetDirection() == DR_IN;
    CPlug2* partner = nullptr;
    if (plug->GetDataType() == PT_AUDIO) {
      // The spare is looked up again for each plug, since connecting the last one makes a new
      // spare behind it. Two audio inputs of the main container thus take two successive plugs of
      // the input module.
      partner = AudioSpare(is_input ? input : output);
    } else if (plug->GetDataType() == PT_MIDI) {
      partner = is_input ? input.GetPlug("MIDI Out") : output.GetPlug("MIDI In");
    }
    if (partner != nullptr) plug->ConnectTo(partner);
  }
}

bool COrvantaAppVST::StartEngine(CContainer& root) {
  if (GetEngineMaster() != nullptr) StopEngine();
  SetEngineRoot(&root);
  // The root has to be set first, because the build is passed only the block size.
  if (!BuildEngine(effect_.getBlockSize())) return false;
  OvAudioMaster& engine = *GetEngineMaster();
  engine.Start(*GetEngineRootObject());
  engine.SetRunning(true);
  return true;
}

void COrvantaAppVST::StopEngine() {
  if (GetEngineMaster() == nullptr) return;
  // An open tree is closed before the engine is destroyed; one that never opened skips the close.
  if (ug_base* tree = GetEngineRootObject(); tree != nullptr && tree->HasFlag(ug_flags::kOpen)) tree->Close();
  DestroyEngine();
}

void COrvantaAppVST::OnHostParametersDirty() { effect_.PushHostParameters(); }

void COrvantaAppVST::StopSound() { effect_.suspend(); }

void COrvantaAppVST::RestartEngine() {
  if (document_ != nullptr) effect_.resume();
}

void COrvantaAppVST::ToggleEngine() {
  if (IsEngineRunning()) {
    effect_.suspend();
  } else {
    RestartEngine();
  }
}

const HostTimeInfo* COrvantaAppVST::GetHostTimeInfo(std::int32_t filter) {
  const VstTimeInfo* host = effect_.getTimeInfo(filter);
  if (host == nullptr) return nullptr;
  static_assert(sizeof(HostTimeInfo) == sizeof(VstTimeInfo) && std::is_trivially_copyable_v<HostTimeInfo>);
  std::memcpy(static_cast<void*>(&time_info_), host, sizeof time_info_);
  // The pointer leads to the one member copy, which the next successful call overwrites.
  return &time_info_;
}

std::intptr_t COrvantaAppVST::CallHost(std::int32_t opcode, std::int32_t index, std::intptr_t value, void* ptr,
                                       float opt) {
  return effect_.CallHostFromEngine(opcode, index, value, ptr, opt);
}

void COrvantaAppVST::SetInputModule(ug_vst_in* module) { effect_.SetInputModule(module); }

void COrvantaAppVST::SetOutputModule(ug_vst_out* module) { effect_.SetOutputModule(module); }

bool COrvantaAppVST::IsReplacing() const { return effect_.IsReplacing(); }
