// The plug-in's application: it knows its effect, loads the project into its document, joins the
// main container to the host's inputs and outputs, and builds, starts and stops the engine when
// the host resumes and suspends the effect. It is the plug-in modules' link to the effect.
#pragma once

#include <memory>
#include <string>

#include "app/app_base.h"
#include "engine/host_time_info.h"
#include "plugin/host_io_link.h"

class CContainer;
class COrvantaDocVST;
class OvVst;

class COrvantaAppVST : public COrvantaAppBase, public HostIoLink {
 public:
  explicit COrvantaAppVST(OvVst& effect);
  ~COrvantaAppVST() override;

  // The base's set-up, the vendor text, the window thread, then the project of the library this
  // code lives in. Archive and file errors of a damaged project pass to the caller.
  bool InitInstance() override;
  // A new document with the project of the library at the path; whether a root was read.
  bool LoadDocument(const std::string& libraryPath);
  COrvantaDocBase* GetDocument() override;
  void DeleteDocument();
  const std::string& GetVendorText() const { return vendor_; }

  // At effect construction, before any engine exists: a "VST Output" and a "VST Input" in the
  // root container, joined to every audio and MIDI plug of the main container.
  void WireHostModules();
  // Window thread, no processing call running: stops a running engine, then builds the engine
  // from the root for the effect's block size and starts it. False when it cannot be built.
  bool StartEngine(CContainer& root);
  void StopEngine();

  // Audio thread, at a block start.
  void OnHostParametersDirty() override;
  // Through the effect's suspend and resume.
  void StopSound() override;
  void RestartEngine() override;
  void ToggleEngine() override;

  // Audio thread: the host's time info, copied; null when the host gives none.
  const HostTimeInfo* GetHostTimeInfo(std::int32_t filter) override;
  std::intptr_t CallHost(std::int32_t opcode, std::int32_t index, std::intptr_t value, void* ptr,
                         float opt) override;

  // ---- HostIoLink
  void SetInputModule(ug_vst_in* module) override;
  void SetOutputModule(ug_vst_out* module) override;
  bool IsReplacing() const override;

 private:
  OvVst& effect_;
  std::unique_ptr<COrvantaDocVST> document_;
  std::string vendor_;
  HostTimeInfo time_info_;
};
