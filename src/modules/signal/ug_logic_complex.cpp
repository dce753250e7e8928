/*
 * Turns level changes on the audio inputs into calls of the derived module's OnInputsChanged, and
 * ramps the outputs that it sets. While any input streams, RunningRoutine looks for changes sample
 * by sample; otherwise HandlePlugState makes the call itself and StaticRoutine runs the ramps out
 * before sleep. Both UpdateInput and SetOutput work at the module's clock, so the clock must stand
 * at the change before OnInputsChanged is called.
 */
#include "modules/signal/ug_logic_complex.h"

#include <string>
#include <utility>

#include "engine/connector.h"
#include "modules/midi/midi_shared.h"
#include "modules/signal/logic_levels.h"

namespace {
constexpr int kRampSamples = 4;
}  // namespace

void DeclareClockAndReset(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(nullptr, "Clock", DR_IN, PT_AUDIO, "", "", 1, "");
  declarations.emplace_back(nullptr, "Reset", DR_IN, PT_AUDIO, "", "", 1, "");
}

void DeclareBitOutputs(std::vector<InterfaceObject>& declarations, int bits) {
  for (int bit = 0; bit < bits; ++bit) {
    // Appended, not "B" + a temporary: g++ 12 at -O3 warns wrongly of an overlap in that insert.
    std::string name(1, 'B');
    name += std::to_string(bit);
    declarations.emplace_back(nullptr, std::move(name), DR_OUT, PT_AUDIO, "", "", 0, "");
  }
}

void ug_logic_complex::CreateBuffers() {
  ug_base::CreateBuffers();
  outputs_.clear();
  input_plugs_.clear();
  for (int plug = 0; plug < GetPlugCount(); ++plug) {
    const UPlug& held = *GetPlug(plug);
    if (held.GetDatatype() != PT_AUDIO) continue;
    if (held.GetDirection() == DR_IN) input_plugs_.push_back(plug);
    // Outputs are numbered among the audio outputs alone, in plug order, so SetOutput's index is
    // not a plug index.
    if (held.GetDirection() == DR_OUT) outputs_.emplace_back(smart_output::kLinear, kRampSamples);
  }
  input_high_.assign(input_plugs_.size(), 0);
  inputs_.assign(input_plugs_.size(), nullptr);
}

void ug_logic_complex::Open() {
  ug_base::Open();
  std::size_t output = 0;
  for (int plug = 0; plug < GetPlugCount(); ++plug) {
    UPlug& held = *GetPlug(plug);
    // Relies on CreateBuffers having made one entry for each audio output in this same plug order,
    // which keeps the index within outputs_.
    if (held.GetDatatype() == PT_AUDIO && held.GetDirection() == DR_OUT) outputs_[output++].Attach(&held);
  }
  SetProcessRoutine(&ug_logic_complex::StaticRoutine);
}

void ug_logic_complex::Wake(sample_clock time) {
  ug_base::Wake(time);
  for (smart_output& output : outputs_) output.Refresh();
}

void ug_logic_complex::HandlePlugState(sample_clock, connector&, state_type) {
  Resume();
  input_running_ = false;
  for (int plug = GetPlugCount() - 1; plug >= 0; --plug) {
    if (GetPlug(plug)->GetDirection() == DR_IN && GetPlugState(plug) == ST_RUN) input_running_ = true;
  }
  if (input_running_) {
    SetProcessRoutine(&ug_logic_complex::RunningRoutine);
  } else {
    SetProcessRoutine(&ug_logic_complex::StaticRoutine);
    OnInputsChanged();
  }
}

bool ug_logic_complex::ProcessOutputs(int offset, int count) {
  bool idle = true;
  // RunningRoutine passes an empty span when a change falls on the first sample it has yet to
  // write.
  if (count <= 0) return idle;
  for (smart_output& output : outputs_) output.Process(offset, count, idle);
  return idle;
}

void ug_logic_complex::StaticRoutine(int offset, int count) {
  if (ProcessOutputs(offset, count) && !input_running_) SetProcessRoutine(&ug_base::SleepRoutine);
}

void ug_logic_complex::RunningRoutine(int offset, int count) {
  for (std::size_t k = 0; k < inputs_.size(); ++k) inputs_[k] = GetPlug(input_plugs_[k])->GetSamplePtr();
  sample_clock clock = GetSampleClock();
  int written = offset;
  for (int i = offset; i < offset + count; ++i, ++clock) {
    bool changed = false;
    for (std::size_t k = 0; k < inputs_.size(); ++k) {
      bool high = input_high_[k] != 0;
      // These states serve only to find a change; the derived module keeps its own and brings them
      // up to date through UpdateInput.
      if (UpdateLogicState(inputs_[k][i], high)) {
        input_high_[k] = high;
        changed = true;
      }
    }
    if (!changed) continue;
    // The outputs are written up to the change first, because OnInputsChanged may give them new
    // targets. With offset 0, count 96 and a change at sample 10, samples 0 to 9 keep the old
    // course, the clock moves on by 10, and the last call writes the remaining 86.
    ProcessOutputs(written, i - written);
    written = i;
    SetSampleClock(clock);
    OnInputsChanged();
  }
  ProcessOutputs(written, offset + count - written);
}

void ug_logic_complex::SetOutput(int output, bool high) {
  outputs_[static_cast<std::size_t>(output)].SetValue(GetSampleClock(), high ? logic_levels::kHigh
                                                                             : logic_levels::kLow);
}

bool ug_logic_complex::UpdateInput(int plug, bool& state) {
  return UpdateLogicState(GetPlugSample(plug), state);
}

void ug_logic_complex::SetChangedBits(std::uint32_t before, std::uint32_t after) {
  const std::uint32_t changed = before ^ after;
  // Going from 7 to 8 changes bits 0 to 3, so three outputs fall and one rises. Bits beyond the
  // outputs are dropped: with eight outputs, 255 to 256 sets them all low. The limit of 32 keeps
  // the shift within the word's width.
  for (int bit = 0; bit < GetOutputCount() && bit < 32; ++bit) {
    if ((changed >> bit) & 1u) SetOutput(bit, ((after >> bit) & 1u) != 0);
  }
}
