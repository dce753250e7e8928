// Hostile bytes as the record of a sequencer or a "Patch Select", read at the document version the
// first two bytes give; what was read builds every pattern, shows in every panel parameter, and
// survives a store and a re-read.
// A crash, a hang, a leak, or a bar past its reserved room is a finding.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "document/document_version.h"
#include "modules/midi/ctl_patch_sel.h"
#include "modules/midi/drum_seq.h"
#include "modules/midi/step_seq.h"
#include "modules/midi/step_seq2.h"
#include "platform/archive/archive.h"

namespace {

template <class Document>
void ReadAndPlay(std::span<const std::uint8_t> bytes) {
  Document read;
  try {
    platform::archive::Archive ar = platform::archive::Archive::Loading(bytes);
    read.Serialize(ar);
  } catch (const std::exception&) {
    return;
  }
  if constexpr (std::is_base_of_v<SequencerSource, Document>) {
    MidiBar bar;
    for (int pattern = -1; pattern < CPattSeq::kPatternCount; ++pattern) {
      bar.Clear();
      read.BuildPatternEvents(pattern, bar);
      if (bar.GetEvents().size() > MidiBar::kMaxEvents || bar.GetEvents().capacity() != MidiBar::kMaxEvents) std::abort();
    }
    for (int bar_index = -1; bar_index <= SequencerSource::kChainLength; ++bar_index) {
      const int entry = read.GetChainEntry(bar_index);
      if (entry < -1 || entry >= CPattSeq::kPatternCount) std::abort();
    }
    const auto parameters = read.NewParameterIterator();
    for (parameters->First(); !parameters->IsDone(); parameters->Next()) {
      generic_parameter* parameter = parameters->CurrentItem();
      (void)parameter->GetValueText();
      (void)parameter->GetValueNormalised();
    }
  }
  const DocumentVersionScope current(kCurrentDocumentVersion);
  platform::archive::Archive store = platform::archive::Archive::Storing();
  read.Serialize(store);
  const std::vector<std::uint8_t> stored = store.TakeBytes();
  Document again;
  platform::archive::Archive reload = platform::archive::Archive::Loading(stored);
  again.Serialize(reload);  // a snapshot must read back whole
  if (reload.Remaining() != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const int version = (data[0] | data[1] << 8) % 200;
  const std::span<const std::uint8_t> bytes(data + 3, size - 3);
  const DocumentVersionScope scope(version);
  switch (data[2] % 4) {
    case 0: ReadAndPlay<CStepSeq2>(bytes); break;
    case 1: ReadAndPlay<CDrumSeq>(bytes); break;
    case 2: ReadAndPlay<CStepSeq>(bytes); break;
    default: ReadAndPlay<Ctl_PatchSel>(bytes); break;
  }
  return 0;
}
