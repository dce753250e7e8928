/*
 * Gives a module its hold on a soundfont bank and the means to play one zone of it. AttachBank
 * takes a reference through the module's document, and ReleaseBank gives it back. SelectZone
 * copies the zone and its sample headers and works out the positions that bound playback; after
 * that Step moves the position and the read functions interpolate around it. The zone must have
 * been found before Step, RootKey or TuneSemitones is used.
 */
#include "modules/files/ug_soundfont_user.h"

#include <algorithm>
#include <array>

#include "engine/module_document.h"
#include "engine/ug_base.h"
#include "modules/files/sinc_blend.h"
#include "modules/files/soundfont_bank_link.h"

namespace {

// SoundFont generator numbers, passed to GetGenerator.
enum : int {
  kStartOffset = 0,
  kEndOffset = 1,
  kLoopStartOffset = 2,
  kLoopEndOffset = 3,
  kStartCoarse = 4,
  kEndCoarse = 12,
  kLoopStartCoarse = 45,
  kLoopEndCoarse = 50,
  kCoarseTune = 51,
  kFineTune = 52,
  kSampleModes = 54,
  kRootKey = 58,
};

// Coarse address offsets count in steps of 32768 samples.
constexpr std::int64_t kCoarseUnit = 32768;
constexpr double kReadScale = 1.0 / 68719476736.0;  // 2^-36

// The pair of a sample's side: a right sample's partner must be left, and the other way round.
bool IsPartnerSide(const SfSampleHeader& sample, const SfSampleHeader& partner) {
  const bool right = (sample.type & kSfSampleRight) != 0;
  const bool left = (sample.type & kSfSampleLeft) != 0;
  return (right && (partner.type & kSfSampleLeft) != 0) || (left && (partner.type & kSfSampleRight) != 0);
}

}  // namespace

ug_soundfont_user::~ug_soundfont_user() { ReleaseBank(); }

void ug_soundfont_user::DeclareBankAndPatch(std::vector<InterfaceObject>& declarations, short& bank, short& patch) {
  declarations.emplace_back(&bank, "Bank", DR_IN, PT_ENUM, "0", "1,2,3", 0,
                            "Provides external choice of bank. NOTE: Changing bank via external control only works "
                            "while audio engine is running");
  declarations.emplace_back(&patch, "Patch", DR_IN, PT_ENUM, "0", "1,2,3", 0,
                            "Provides external choice of patch. NOTE: Changing patch via external control only "
                            "works while audio engine is running");
}

void ug_soundfont_user::ZeroOutputs(float* left, float* right, int offset, int count) {
  std::fill(left + offset, left + offset + count, 0.0f);
  std::fill(right + offset, right + offset + count, 0.0f);
}

// Null when the module's document offers no bank link; the callers test for it.
SoundFontBankLink* ug_soundfont_user::LinkOf(ug_base& module) {
  return dynamic_cast<SoundFontBankLink*>(module.GetDocument());
}

// Clearing the pointer makes a second call harmless. The zone goes too, since its positions refer
// to the released bank's data.
void ug_soundfont_user::ReleaseBank() {
  if (bank_ != nullptr) bank_->Release();
  bank_ = nullptr;
  zone_.reset();
}

void ug_soundfont_user::AttachBank(ug_base& module) {
  // Gives up the earlier reference first, so that opening again does not hold two.
  ReleaseBank();
  SoundFontBankLink* link = LinkOf(module);
  bank_ = link != nullptr ? link->AcquireBank() : nullptr;
  if (bank_ != nullptr) bank_->SetBank(CSoundFontBank::kPercussionChannel, CSoundFontBank::kPercussionBank);
}

// Copies the bank and program of every channel from the document. The version is reported even
// when no bank is held, so the link learns that the table was taken.
void ug_soundfont_user::TakeChannelTable(ug_base& module, std::uint32_t version) {
  if (SoundFontBankLink* link = LinkOf(module)) {
    if (bank_ != nullptr) {
      for (int channel = 0; channel < CSoundFontBank::kChannels; ++channel) {
        const SoundFontChannelRecord record = link->GetChannelRecord(channel);
        bank_->SetBank(channel, record.bank);
        bank_->SetProgram(channel, record.program);
      }
    }
    link->OnChannelTableTaken(version);
  }
  module.RequestGuiUpdate();
}

void ug_soundfont_user::SetRomFlag(ug_base& module, int value) {
  ug_base* primary = module.GetOriginal();
  auto* user = dynamic_cast<ug_soundfont_user*>(primary);
  // The flag is kept on the original module for all voices. The exchange returns the old value, so
  // the panel is asked to update just when the flag changes.
  if (user == nullptr || user->rom_flag_.exchange(value) == value) return;
  primary->RequestGuiUpdate();
}

int ug_soundfont_user::SelectedChannel(ug_base& module) {
  const SoundFontBankLink* link = LinkOf(module);
  return link != nullptr ? link->GetSelectedChannel() : 0;
}

void ug_soundfont_user::SelectBank(ug_base& module, int channel, int bank) {
  // A new choice clears the mark left by an earlier ROM sample; a later note sets it again if
  // needed.
  SetRomFlag(module, 0);
  if (bank_ != nullptr) bank_->SetBank(channel, bank);
  module.RequestGuiUpdate();
}

void ug_soundfont_user::SelectProgram(ug_base& module, int channel, int program) {
  SetRomFlag(module, 0);
  if (bank_ != nullptr) bank_->SetProgram(channel, program);
  module.RequestGuiUpdate();
}

// Clamps in 64 bits before narrowing: -5 becomes 0, where a plain cast would give 4294967291.
std::uint32_t ug_soundfont_user::Inside(std::int64_t position, std::int64_t high) const {
  return static_cast<std::uint32_t>(std::clamp<std::int64_t>(position, 0, high));
}

// Any result but kFound leaves the previous zone and positions in place, so the callers clear the
// zone themselves.
ug_soundfont_user::ZoneResult ug_soundfont_user::SelectZone(int channel, int key, int velocity) {
  if (bank_ == nullptr) return ZoneResult::kNone;
  const Jzone* found = bank_->FindZone(channel, key, velocity);
  if (found == nullptr) return ZoneResult::kNone;
  const Jzone zone = *found;
  std::optional<SfSampleHeader> primary =
      bank_->GetSampleHeader(static_cast<std::uint16_t>(zone.GetGenerator(kSfSampleId)));
  const auto count = static_cast<std::int64_t>(bank_->SampleCount());
  if (!primary || count == 0) return ZoneResult::kNone;
  // A ROM sample's data is not in the bank, so it is reported apart from a missing zone.
  if ((primary->type & kSfSampleRom) != 0) return ZoneResult::kRom;

  std::optional<SfSampleHeader> partner;
  if ((primary->type & kSfSampleMono) == 0) {
    partner = bank_->GetSampleHeader(primary->link);
    // A broken link plays the sample alone, on both outputs.
    if (partner && !IsPartnerSide(*primary, *partner)) partner.reset();
    // Makes the primary the right side and the partner the left, as the callers write them to the
    // outputs.
    if (partner && (primary->type & kSfSampleLeft) != 0) std::swap(*primary, *partner);
  }
  zone_ = zone;
  primary_ = *primary;
  partner_ = partner;

  // A fine offset of 100 with a coarse one of 2 gives 100 + 65536 = 65636 samples.
  const auto offset = [&zone](int fine, int coarse) {
    return zone.GetGenerator(fine) + kCoarseUnit * zone.GetGenerator(coarse);
  };
  // Every place is held inside the data; taps past it read the padding.
  end_ = Inside(primary_.end + offset(kEndOffset, kEndCoarse), count);
  // At least 1, so that end_ - 1 below cannot wrap round.
  end_ = std::max<std::uint32_t>(end_, 1);
  position_ = Inside(primary_.start + offset(kStartOffset, kStartCoarse), end_ - 1);
  loop_start_ = Inside(primary_.loop_start + offset(kLoopStartOffset, kLoopStartCoarse), end_);
  loop_end_ = Inside(primary_.loop_end + offset(kLoopEndOffset, kLoopEndCoarse), end_);
  // The partner follows the primary at a fixed distance and has no loop position of its own. With
  // starts at 1000 and 6000 the offset is 5000, so primary position 1200 goes with 6200.
  partner_offset_ = partner_ ? static_cast<std::int64_t>(partner_->start) - primary_.start : 0;
  partner_position_ = Inside(position_ + partner_offset_, count - 1);
  modes_ = static_cast<std::uint8_t>(zone.GetGenerator(kSampleModes) & 3);
  // Mode 2 is unused in SoundFont banks and plays as no loop.
  if (modes_ == 2) modes_ = 0;
  if ((modes_ & 1) == 0) loop_end_ = end_;
  // A loop without length plays the sample once.
  looping_ = modes_ != 0 && loop_end_ > loop_start_;
  // The position at which Step has to act: the loop's end while looping, otherwise the sample's
  // end.
  limit_ = looping_ ? std::min(loop_end_, end_) : end_;
  wraps_ahead_ = looping_;
  wrapped_ = false;
  return ZoneResult::kFound;
}

// Advances by one output sample and returns false once the sample has ended, when there is nothing
// more to read. The low 24 bits are the fraction: a step of 0x1800000 from phase 0 moves one
// sample and leaves half of one in phase_.
bool ug_soundfont_user::Step(bool held) {
  // Mode 3 loops just while the note is held; mode 1 loops regardless.
  wraps_ahead_ = looping_ && (modes_ != 3 || held);
  const std::int64_t sum = phase_ + step_;
  // A step lowered before a note's first read leaves it at the start.
  if (sum <= 0xFFFFFF) {
    phase_ = std::max<std::int64_t>(sum, 0);
    return true;
  }
  position_ += static_cast<std::uint32_t>(sum >> 24);
  phase_ = sum & 0xFFFFFF;
  if (position_ >= limit_) {
    if (wraps_ahead_) {
      // The remainder keeps the overshoot, even when a step is longer than the loop. With a loop
      // from 100 to 200, position 203 becomes 103 and 350 becomes 150.
      position_ = loop_start_ + (position_ - loop_end_) % (loop_end_ - loop_start_);
      wrapped_ = true;
    } else {
      // The loop is over or there was none, so playback may run on to the sample's end.
      limit_ = end_;
      if (position_ >= end_) return false;
    }
  }
  if (partner_) {
    // A partner shorter than the primary is held at the last sample of the bank's data instead of
    // being read beyond it.
    partner_position_ = Inside(position_ + partner_offset_, static_cast<std::int64_t>(bank_->SampleCount()) - 1);
  }
  return true;
}

float ug_soundfont_user::ReadInterpolated(std::uint32_t position, std::uint32_t phase) const {
  if (bank_ == nullptr || sinc_ == nullptr) return 0.0f;
  // The taps begin three samples early, so the fourth lies on the position itself.
  return static_cast<float>(SincBlend(bank_->SampleData() + position - 3, 1, sinc_, phase) * kReadScale);
}

// Interpolates across the loop's seam by fetching each tap from where the loop would continue. The
// shift moves the loop's bounds along with a position that lies that far from the primary's.
float ug_soundfont_user::ReadLooped(std::uint32_t position, std::int64_t shift) const {
  const std::int64_t start = loop_start_ + shift;
  const std::int64_t end = loop_end_ + shift;
  const std::int64_t at = position;
  // Past the end only while the note loops on; before the start only once it came round.
  const bool ahead = wraps_ahead_ && at + kSincTaps / 2 >= end;
  const bool behind = wrapped_ && at - (kSincTaps / 2 - 1) < start;
  if (!ahead && !behind) return ReadInterpolated(position, static_cast<std::uint32_t>(phase_));
  if (bank_ == nullptr || sinc_ == nullptr) return 0.0f;
  // Above 0 here: both conditions need a loop, and looping_ requires its end to lie after its
  // start.
  const std::int64_t length = end - start;
  // A partner's loop moved past its data still reads inside the padding.
  const auto lowest = -static_cast<std::int64_t>(CSoundFontBank::kSamplePadBefore);
  const auto highest = static_cast<std::int64_t>(bank_->SampleCount() + CSoundFontBank::kSamplePadAfter) - 1;
  std::array<std::int16_t, kSincTaps> taps{};
  for (int i = 0; i < kSincTaps; ++i) {
    std::int64_t tap = at - (kSincTaps / 2 - 1) + i;
    // With a loop from 100 to 200, tap 201 is read from 101, and once the loop has come round tap
    // 99 is read from 199.
    if (ahead && tap >= end) tap = start + (tap - start) % length;
    if (behind && tap < start) tap = end - 1 - (start - 1 - tap) % length;
    taps[static_cast<std::size_t>(i)] = bank_->SampleData()[std::clamp(tap, lowest, highest)];
  }
  return static_cast<float>(SincBlend(taps.data(), 1, sinc_, static_cast<std::uint32_t>(phase_)) * kReadScale);
}

// A negative generator value means that the zone sets no root key, and the sample's own key
// applies.
int ug_soundfont_user::RootKey() const {
  const int overriding = zone_->GetGenerator(kRootKey);
  return overriding >= 0 ? overriding : primary_.original_key;
}

// Fine tune and the sample's correction are in cents: coarse 1, fine -30 and correction 5 give
// 0.75 semitone.
double ug_soundfont_user::TuneSemitones() const {
  return zone_->GetGenerator(kCoarseTune) + (zone_->GetGenerator(kFineTune) + primary_.correction) / 100.0;
}
