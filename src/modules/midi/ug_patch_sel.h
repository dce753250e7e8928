// "Patch Select": a program change of its channel (or one chosen on its panel) switches the
// modules of its container that take their program changes from the same container, and is
// echoed on "MIDI Out".
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/midi_buffers.h"
#include "modules/midi/ug_midi_device.h"

class ug_patch_sel : public ug_midi_device {
 public:
  // The panel's notice of the program the document chose (the value): the audio thread alone
  // writes the program once the engine runs, so that a change of the patch's own meanwhile is
  // neither lost nor sent as the document's.
  static constexpr int kSendProgram = 5;

  // Runs first among its MIDI's modules, so that the values of the same MIDI queued after its
  // change know of it.
  ug_patch_sel();
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_patch_sel>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void RunBlock(int sample_count) override;
  void HandleMidi(sample_clock time, int message) override;
  void HandleUiNotify(int code, int value) override;

  // Written before the engine runs, then by the audio thread; each write is whole.
  int GetProgram() const { return program_.load(std::memory_order_relaxed); }
  void SetProgram(int program) { program_.store(static_cast<std::uint16_t>(program), std::memory_order_relaxed); }
  // Window thread, before the send notice: the stamp of the document's choice. A change of the
  // patch's own made after it is newer than every choice on its way, and one made before it
  // is left for them.
  void NoteDocumentChoice(std::uint64_t stamp) { chosen_stamp_.store(stamp, std::memory_order_seq_cst); }
  std::uint64_t GetDocumentChoiceStamp() const { return chosen_stamp_.load(std::memory_order_seq_cst); }

 private:
  // sent_before: the target's program-sent stamp before the change (see
  // EngineContainer::NoteProgramScheduled).
  void SendProgram(std::uint64_t sent_before);

  std::atomic<std::uint16_t> program_{0};
  std::atomic<std::uint64_t> chosen_stamp_{0};
  // Audio thread: the document's choice stamp when its last notice came; a newer one is on its way.
  std::uint64_t relayed_stamp_ = 0;
  midi_output midi_out_;
};
