// The part every SoundFont-playing engine module carries: the shared bank, the zone of the
// playing note with its sample positions, the 8.24 stepping through the sample data with its
// loop, and the 8-tap interpolated read.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/interface_object.h"

#include "modules/files/soundfont_bank.h"
#include "modules/files/soundfont_bank_link.h"

class ug_base;

class ug_soundfont_user {
 public:
  enum class ZoneResult { kNone, kRom, kFound };

  ug_soundfont_user() = default;
  ug_soundfont_user(const ug_soundfont_user&) = delete;
  ug_soundfont_user& operator=(const ug_soundfont_user&) = delete;
  ~ug_soundfont_user();

  // Set on the module's primary when a note found only a sample held in ROM; the panel shows it.
  int GetRomFlag() const { return rom_flag_.load(); }
  std::uint32_t GetStep() const { return step_; }

  // The zone's playback fields; without a zone the old values stay.
  ZoneResult SelectZone(int channel, int key, int velocity);
  // Taps s(-3) .. s(4) around the sample at position, blended between two table phases.
  float ReadInterpolated(std::uint32_t position, std::uint32_t phase) const;

 protected:
  // Releases the held bank and takes a counted reference from the document's panel, with MIDI
  // channel 10 on the percussion bank.
  void AttachBank(ug_base& module);
  // Lowers the held bank's count.
  void ReleaseBank();
  // The panel's notices: the channel table taken, or the new bank attached once stop() has
  // ended what plays; false for any other code.
  template <class Stop>
  bool TakeBankNotice(ug_base& module, int code, int value, Stop&& stop) {
    if (code == SoundFontBankLink::kChannelTableNotice) {
      TakeChannelTable(module, static_cast<std::uint32_t>(value));
      return true;
    }
    if (code != SoundFontBankLink::kNewBankNotice) return false;
    stop();
    AttachBank(module);
    return true;
  }
  CSoundFontBank* GetBank() const { return bank_; }
  void SetSincTable(const float* table) { sinc_ = table; }
  static SoundFontBankLink* LinkOf(ug_base& module);
  // Sets the flag of the module's primary, asking for a panel refresh when it changes.
  static void SetRomFlag(ug_base& module, int value);
  // The MIDI channel the panel has selected; 0 without a panel.
  static int SelectedChannel(ug_base& module);
  // A bank or program chosen for a channel: the ROM flag clears and the panel refreshes.
  void SelectBank(ug_base& module, int channel, int bank);
  void SelectProgram(ug_base& module, int channel, int program);

  // The "Bank" and "Patch" inputs both module types declare.
  static void DeclareBankAndPatch(std::vector<InterfaceObject>& declarations, short& bank, short& patch);
  static void ZeroOutputs(float* left, float* right, int offset, int count);

  // One output sample's stepping; false when the note has reached the sample's end. held keeps
  // a mode-3 loop going. A step of any size moves on: one-shots end, loops go round.
  bool Step(bool held);
  // A note's start: its first Step reads the start sample at phase 0.
  void RestartPhase() { phase_ = -static_cast<std::int64_t>(step_); }
  // The playing note's read: while it loops, taps at the seam wrap inside the loop.
  float ReadPrimary() const { return ReadLooped(position_, 0); }
  float ReadPartner() const { return ReadLooped(partner_position_, partner_offset_); }
  bool IsStereo() const { return partner_.has_value(); }
  bool HasZone() const { return zone_.has_value(); }
  void ClearZone() { zone_.reset(); }
  const Jzone& GetZone() const { return *zone_; }
  const SfSampleHeader& GetPrimarySample() const { return primary_; }
  // The root key and the tuning in semitones of the selected zone.
  int RootKey() const;
  double TuneSemitones() const;

  std::uint32_t step_ = 0;

 private:
  // The bank and program of every channel of the panel's table into the bank, the notice's
  // version marked taken, then a panel refresh.
  void TakeChannelTable(ug_base& module, std::uint32_t version);
  std::uint32_t Inside(std::int64_t position, std::int64_t high) const;
  // ReadInterpolated at the position, with the loop's places moved by the shift (a partner's).
  float ReadLooped(std::uint32_t position, std::int64_t shift) const;

  // Copied at note-on: a channel rebuild moves the bank's zones.
  std::optional<Jzone> zone_;
  SfSampleHeader primary_{};
  std::optional<SfSampleHeader> partner_;
  std::uint8_t modes_ = 0;
  bool looping_ = false;
  bool wraps_ahead_ = false;  // the loop's end leads back to its start: the note loops on
  bool wrapped_ = false;      // the loop's start was reached from its end
  std::uint32_t position_ = 0;
  std::uint32_t partner_position_ = 0;
  std::uint32_t loop_start_ = 0;
  std::uint32_t loop_end_ = 0;
  std::uint32_t end_ = 0;
  std::uint32_t limit_ = 0;
  std::int64_t partner_offset_ = 0;
  // 0 .. 2^24 - 1 once stepped; the sum with a step is taken wide, so no step wraps it.
  std::int64_t phase_ = 0;
  CSoundFontBank* bank_ = nullptr;
  const float* sinc_ = nullptr;
  std::atomic<int> rom_flag_{0};
};
