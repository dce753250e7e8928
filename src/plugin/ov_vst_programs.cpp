// What the effect tells the host of the main container: programs, chunks, names, pins, canDo.
#include <charconv>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/doc_base.h"
#include "document/container.h"
#include "document/plug.h"
#include "platform/vst/vst_text.h"
#include "plugin/ov_vst.h"
#include "plugin/ov_vst_editor.h"
#include "plugin/param_info.h"

namespace {

constexpr std::size_t kEffectNameLength = 31;
constexpr std::size_t kPinLabelLength = kVstMaxLabelLen - 1;
constexpr std::size_t kPinShortLabelLength = kVstMaxShortLabelLen - 1;
// A host's text without a terminator is read no further than this.
constexpr std::size_t kMaxHostText = 255;

}  // namespace

void OvVst::setProgram(VstInt32 program) {
  if (program < 0 || program >= numPrograms) return;
  AudioEffectX::setProgram(program);
  // The host's choice is newer than a change of the patch's own that the container has not
  // followed yet, also where it names the program the container holds.
  if (program == main_->GetCurrentProgram()) {
    main_->ChooseCurrentProgramAgain();
  } else {
    main_->SetCurrentProgram(program);
  }
}

void OvVst::setProgramName(char* name) {
  main_->SetProgramName(std::string(name, strnlen(name, kMaxHostText)));
}

void OvVst::getProgramName(char* name) {
  copyVstString(name, main_->GetProgramName(), kVstMaxProgNameLen);
}

bool OvVst::getProgramNameIndexed(VstInt32 /*category*/, VstInt32 index, char* text) {
  if (index < 0 || index >= CContainer::kProgramCount) {
    copyVstString(text, "", 0);
    return false;
  }
  copyVstString(text, main_->GetPatchName(index), kVstMaxProgNameLen);
  return true;
}

bool OvVst::copyProgram(VstInt32 destination) {
  if (destination < 0 || destination >= numPrograms) return false;
  main_->CopyPatchToRange(destination, destination);
  return true;
}

VstInt32 OvVst::getChunk(void** data, bool isPreset) {
  BringDocumentUpToDate();
  const void* chunk = nullptr;
  const int size = main_->GetHostChunk(&chunk, isPreset);
  *data = const_cast<void*>(chunk);
  return size;
}

VstInt32 OvVst::setChunk(void* data, VstInt32 byteSize, bool isPreset) {
  // Restoring is no automation: the cached values follow without the host being told.
  const HostParameterScope restoring(host_parameters_, &param_info::SetSettingFromHost);
  return main_->SetHostChunk(data, byteSize, isPreset);
}

void OvVst::OnValueChanged() {
  const generic_parameter* parameter = GetParameter();
  if (parameter == nullptr) return;
  const std::string text = parameter->GetValueText();
  int program = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), program, 10);
  if (error != std::errc() || program == getProgram()) return;
  // The container has it already.
  AudioEffectX::setProgram(program);
  updateDisplay();
}

bool OvVst::getOutputProperties(VstInt32 index, VstPinProperties* properties) {
  std::memset(properties, 0, sizeof *properties);
  if (index < 0) return false;
  // The pins are the counted outputs: the free spare is none.
  const CPlug2* pin = nullptr;
  for (int position = 0, found = 0; position < main_->GetPlugCount() && pin == nullptr; ++position) {
    const CPlug2* plug = main_->GetPlugAt(position);
    if (plug == nullptr || plug->GetDirection() != DR_OUT || plug->GetDataType() != PT_AUDIO ||
        plug->IsUnconnectedSpare()) {
      continue;
    }
    if (found++ == index) pin = plug;
  }
  if (pin == nullptr) return false;
  const int outputs = cEffect.numOutputs;
  const bool stereo = outputs >= 2 && outputs % 2 == 0 &&
                      (app_.GetDocument()->GetPluginFlags() & COrvantaDocBase::kFlagStereoPairs) != 0;
  properties->flags = kVstPinIsActive | (stereo ? kVstPinIsStereo : 0);
  copyVstString(properties->label, pin->GetName(), kPinLabelLength);
  copyVstString(properties->shortLabel, pin->GetName(), kPinShortLabelLength);
  return true;
}

bool OvVst::getEffectName(char* name) {
  copyVstString(name, main_->GetName(), kEffectNameLength);
  return true;
}

bool OvVst::getVendorString(char* text) {
  copyVstString(text, app_.GetVendorText(), kVstMaxVendorStrLen - 1);
  return true;
}

bool OvVst::getProductString(char* text) {
  copyVstString(text, "", 0);
  return true;
}

VstInt32 OvVst::canDo(char* text) {
  const std::string_view asked(text, strnlen(text, kMaxHostText));
  const auto answer = [](bool yes) { return yes ? 1 : -1; };
  if (asked == "receiveVstMidiEvent") return answer(main_->FindMidiInputPlug() != nullptr);
  if (asked == "sendVstMidiEvent") return answer(main_->FindMidiOutputPlug() != nullptr);
  if (asked == "sendVstTimeInfo") {
    return answer((app_.GetDocument()->GetPluginFlags() & COrvantaDocBase::kFlagWantsTimeInfo) != 0);
  }
  return 0;
}

VstInt32 OvVst::fxIdle() {
  // An open editor runs the application's idle from its own idle call.
  const auto* editor = static_cast<const ov_vst_editor*>(getEditor());
  if (editor == nullptr || !editor->IsOpen()) app_.OnIdle();
  return 1;
}
