// A polyphonic patch for voice tests: a note source whose gate plays a decaying sound in each
// voice, the voices summed into one shared output.
#pragma once

#include <vector>

#include "container_fixture.h"
#include "voice_test_modules.h"

namespace engine_test {

class VoicePatch : public ContainerFixture {
 protected:
  void BuildPatch(short polyphony, int tail = 0) {
    SetPolyphony(*root, polyphony);
    source = &Add<TestNoteSource>();
    sound = &Add<DecayVoice>();
    sound->tail = tail;
    out = &Add<SoundOut>();
    Connect(*source, 0, *sound, DecayVoice::kGate);
    Connect(*sound, DecayVoice::kOut, *out, 0);
    FinishBuild();
  }
  const std::vector<NoteEvent>& Notes() const { return source->record->notes; }
  const std::vector<TestNoteSource::Record::Suspend>& Suspends() const { return source->record->suspends; }

  TestNoteSource* source = nullptr;
  DecayVoice* sound = nullptr;
  SoundOut* out = nullptr;
};

}  // namespace engine_test
