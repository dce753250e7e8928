/*
 * Keeps the value text, the table of channel records and the loaded bank in step. A changed text
 * runs through OnValueChanged into LoadFile and ApplyMap, which fill the bank and the table; a
 * menu or plug choice runs the other way, from the table to the plugs and through WriteValue into
 * the text. loaded_name_ and applied_map_ remember what was taken last, so that an unchanged part
 * is not applied again. A pair of version numbers tells whether the engine has the latest table,
 * and until it has, the table wins over the bank's channels.
 */
#include "modules/files/ctl_soundfont_base.h"

#include <memory>

#include "app/data_file.h"
#include "document/list_text.h"
#include "document/plug.h"
#include "engine/ug_base.h"
#include "modules/files/soundfont_text.h"
#include "modules/files/ug_soundfont_user.h"
#include "platform/os/numbers.h"

const platform::archive::ClassRecord Ctl_Soundfont_base::kClassRecord =
    platform::archive::ClassRecord::For<Ctl_Soundfont_base>("Ctl_Soundfont_base", 1);

namespace {

// The highest number, not a count: banks run from 0 to 128 inclusive, programs from 0 to 127.
constexpr int kHighestBank = 128;
constexpr int kPrograms = 128;
constexpr int kMenuEntries = menu_command::kLastProgram - menu_command::kFirstProgram + 1;

// Program 5, bank 128 and on 1 pack to 0x18005. The program goes through an unsigned byte first,
// since the sign bits of a negative one would otherwise cover the bank and the flag; Unpack turns
// 0xFF back into -1.
std::uint32_t Pack(SoundFontChannelRecord record) {
  return static_cast<std::uint8_t>(record.program) | std::uint32_t{record.bank} << 8 |
         std::uint32_t{record.on} << 16;
}

SoundFontChannelRecord Unpack(std::uint32_t word) {
  return {static_cast<std::int8_t>(word & 0xFF), static_cast<std::uint8_t>(word >> 8 & 0xFF),
          static_cast<std::uint8_t>(word >> 16 & 0xFF)};
}

void Append(std::string& list, const std::string& item) {
  if (!list.empty()) list += ',';
  list += item;
}

std::vector<int> FilledBanks(const CSoundFontBank& bank) {
  std::vector<int> banks;
  for (int number = 0; number <= kHighestBank; ++number) {
    if (!bank.IsBankEmpty(number)) banks.push_back(number);
  }
  return banks;
}

std::vector<int> PlayablePrograms(const CSoundFontBank& bank, int number) {
  std::vector<int> programs;
  for (int program = 0; program < kPrograms; ++program) {
    if (bank.CheckPreset(number, program) == 0) programs.push_back(program);
  }
  return programs;
}

bool InChannels(int channel) { return channel >= 0 && channel < CSoundFontBank::kChannels; }

}  // namespace

Ctl_Soundfont_base::Ctl_Soundfont_base(Module_Info* type) : Ctl_SelfDrawing(type) {
  for (std::atomic<std::uint32_t>& record : table_) record.store(Pack({}));
  SetDatatype(kText);
}

// ---- The channel table

SoundFontChannelRecord Ctl_Soundfont_base::GetChannelRecord(int channel) const {
  if (!InChannels(channel)) return {};
  return Unpack(table_[static_cast<std::size_t>(channel)].load());
}

// Unlike GetChannelRecord this does not check the channel, so callers must pass one within the
// table.
void Ctl_Soundfont_base::StoreRecord(int channel, SoundFontChannelRecord record) {
  table_[static_cast<std::size_t>(channel)].store(Pack(record));
}

SoundFontChannelTable Ctl_Soundfont_base::Table() const {
  SoundFontChannelTable table;
  for (int channel = 0; channel < CSoundFontBank::kChannels; ++channel) {
    table[static_cast<std::size_t>(channel)] = Record(channel);
  }
  return table;
}

SoundFontChannelRecord Ctl_Soundfont_base::BankChannel(int channel) const {
  // Starts from the table's record because the on flag is kept from there; only program and bank
  // are replaced by the bank's own.
  SoundFontChannelRecord record = Record(channel);
  const CSoundFontBank* bank = bank_.Get();
  if (bank == nullptr || !EngineHasTable()) return record;
  const CSoundFontBank::ChannelSettings& settings = bank->channels[static_cast<std::size_t>(channel)];
  record.program = ChannelProgram(static_cast<std::int8_t>(settings.program.load()));
  record.bank = settings.bank.load();
  return record;
}

bool Ctl_Soundfont_base::CopyChannelsFromBank() {
  if (bank_.Get() == nullptr || !EngineHasTable()) return false;
  for (int channel = 0; channel < CSoundFontBank::kChannels; ++channel) StoreRecord(channel, BankChannel(channel));
  return true;
}

void Ctl_Soundfont_base::ApplyToBank(int channel) {
  CSoundFontBank* bank = bank_.Get();
  if (bank == nullptr || GetEngineObject() != nullptr) return;
  const SoundFontChannelRecord record = Record(channel);
  bank->SetBank(channel, record.bank);
  bank->SetProgram(channel, record.program);
}

void Ctl_Soundfont_base::SendChannelTable() {
  if (GetEngineObject() == nullptr) {
    Repaint();
    return;
  }
  // fetch_add answers the old number, so the notice carries the new one: from 4 the table becomes
  // version 5, and EngineHasTable is false until 5 is reported as taken. If another edit makes it
  // 6 meanwhile, a report of 5 is not enough. Without an engine object the version does not move,
  // so the two stay equal.
  PostUiNotify(kChannelTableNotice, static_cast<int>(table_version_.fetch_add(1) + 1));
}

void Ctl_Soundfont_base::ClearEngineObject() {
  // Has to come first: ApplyToBank does nothing while an engine object is set.
  Ctl_SelfDrawing::ClearEngineObject();
  if (EngineHasTable()) return;
  for (int channel = 0; channel < CSoundFontBank::kChannels; ++channel) ApplyToBank(channel);
  // The bank now holds the table, so the versions are made equal and copies from the bank are
  // allowed again.
  taken_version_.store(table_version_.load());
}

// ---- The value text

void Ctl_Soundfont_base::OnLoaded() {
  Ctl_SelfDrawing::OnLoaded();
  OnValueChanged(false);
}

void Ctl_Soundfont_base::OnValueChanged(bool toEngine) {
  Ctl_SelfDrawing::OnValueChanged(toEngine);
  const SoundFontValueText live = SplitSoundFontValueText(LiveText());
  // A program without a SoundFont plays none: the bank of the last one goes.
  if (live.file_name.empty()) {
    UnloadFile();
    return;
  }
  // The file comes before the map: ApplyMap needs the bank, and a newly loaded file makes it apply
  // even an unchanged map.
  LoadFile(live.file_name);
  ApplyMap(live.map);
}

void Ctl_Soundfont_base::UnloadFile() {
  // Makes a second call harmless, as when the unload command has already emptied the text and the
  // change has unloaded the file.
  if (bank_.Get() == nullptr && loaded_name_.empty()) return;
  ReleaseBank();
  PostUiNotify(kNewBankNotice, 0);
  loaded_name_.clear();
  Repaint();
  PushBank();
  PushPatch();
}

void Ctl_Soundfont_base::ReleaseBank() { bank_.Replace(nullptr); }

void Ctl_Soundfont_base::LoadFile(const std::string& name) {
  // A failed load leaves loaded_name_ empty, so the same name is tried again at the next value
  // change.
  if (name == loaded_name_) return;
  loaded_name_.clear();
  // An empty string would not do as the marker, because a text with only a file name has an empty
  // map, and that one would be skipped.
  applied_map_ = "x";  // the next map applies whatever it is
  ReleaseBank();
  ApplicationServices* application = GetApplication();
  std::unique_ptr<DataFile> file = application != nullptr ? application->OpenDataFile(name, "sf2") : nullptr;
  auto* bank = new CSoundFontBank;
  bank->AddRef();
  if (file == nullptr || bank->Load(*file) != 0) {
    // Gives back the reference taken above. After a successful load it is not released here but
    // left with bank_.
    bank->Release();
    if (application != nullptr) application->QueueMessage("Can't load file: " + name, platform::os::MessageIcon::information);
  } else {
    bank_.Replace(bank);
    loaded_name_ = name;
  }
  // The engine objects take what the panel holds now: the new bank, or none after a failure.
  PostUiNotify(kNewBankNotice, 0);
  Repaint();
}

void Ctl_Soundfont_base::ApplyMap(const std::string& map) {
  CSoundFontBank* bank = bank_.Get();
  if (map == applied_map_ || bank == nullptr) return;
  applied_map_ = map;
  const std::optional<SoundFontChannelTable> parsed = ParseChannelMap(map);
  SoundFontChannelTable table{};
  if (parsed) {
    table = *parsed;
  } else {
    // Without a readable map the channels get zeroed records, except that the percussion channel
    // is put on the percussion bank.
    table[CSoundFontBank::kPercussionChannel].bank = CSoundFontBank::kPercussionBank;
  }
  for (int channel = 0; channel < CSoundFontBank::kChannels; ++channel) {
    const SoundFontChannelRecord& record = table[static_cast<std::size_t>(channel)];
    StoreRecord(channel, record);
    ApplyToBank(channel);
    // ApplyToBank carries only bank and program, and nothing at all with an engine object, so the
    // on flag is stored separately in both cases.
    bank->channels[static_cast<std::size_t>(channel)].enabled.store(record.on);
  }
  if (GetEngineObject() != nullptr) SendChannelTable();
  // With no map in the text, the table then follows what the bank made of the defaults. While the
  // engine has yet to take the version just sent, CopyChannelsFromBank refuses and the defaults
  // stay.
  if (!parsed) SyncFromEngine();
  PushBank();
  PushPatch();
}

void Ctl_Soundfont_base::WriteValue() {
  applied_map_.clear();
  const SoundFontValueText live = SplitSoundFontValueText(LiveText());
  if (live.file_name.empty()) return;
  // Set before the text is written, so that if the change comes back through OnValueChanged,
  // ApplyMap finds its map already applied.
  applied_map_ = FormatChannelMap(Table());
  SetPatchValueText(GetCurrentPatch(), live.file_name + applied_map_);
}

void Ctl_Soundfont_base::PushBank() {
  CPlug2* bank = GetPlug("Bank");
  if (bank == nullptr) return;
  bank->SetValue(platform::os::FormatInt(Record(GetSelectedChannel()).bank));
  bank->ForwardNotice(bank, plug_notice::kTakeValue);
  // The playable presets depend on the bank, so the list behind "Patch" is out of date as soon as
  // the bank changes.
  if (CPlug2* patch = GetPlug("Patch")) patch->ForwardNotice(patch, plug_notice::kListChanged);
  WriteValue();
}

void Ctl_Soundfont_base::PushPatch() {
  CPlug2* patch = GetPlug("Patch");
  if (patch == nullptr) return;
  patch->SetValue(platform::os::FormatInt(Record(GetSelectedChannel()).program));
  patch->ForwardNotice(patch, plug_notice::kTakeValue);
  WriteValue();
}

// ---- Choices

void Ctl_Soundfont_base::ChooseBank(int bank) {
  const int channel = GetSelectedChannel();
  SoundFontChannelRecord record = Record(channel);
  // Ends the round if the plug set by PushBank reports its value back. The channel's program is
  // kept when the bank changes, even if the new bank has no such preset.
  if (record.bank == bank) return;
  record.bank = static_cast<std::uint8_t>(bank);
  StoreRecord(channel, record);
  ApplyToBank(channel);
  PushBank();
}

void Ctl_Soundfont_base::ChooseProgram(int program) {
  const int channel = GetSelectedChannel();
  SoundFontChannelRecord record = Record(channel);
  // Compared after ChannelProgram, in the form in which the table stores it.
  if (record.program == ChannelProgram(program)) return;
  record.program = ChannelProgram(program);
  StoreRecord(channel, record);
  ApplyToBank(channel);
  PushPatch();
}

void Ctl_Soundfont_base::ToggleSelectedChannel() {
  CSoundFontBank* bank = bank_.Get();
  if (!HasChannelToggles() || bank == nullptr) return;
  const int channel = GetSelectedChannel();
  SoundFontChannelRecord record = Record(channel);
  record.on = record.on != 0 ? 0 : 1;
  StoreRecord(channel, record);
  // The flag goes straight into the bank, with or without an engine object, so no table version is
  // sent for it.
  bank->channels[static_cast<std::size_t>(channel)].enabled.store(record.on);
  WriteValue();
  Repaint();
}

void Ctl_Soundfont_base::OnMenuCommand(int viewKind, int commandId) {
  if (commandId >= menu_command::kFirstProgram && commandId <= menu_command::kLastProgram) {
    // The three menus share one range of ids, and menu_kind_ decides what the entry means: entry 9
    // is the channel shown as "Chan 10", bank 9, or the program shown as 10.
    const int entry = commandId - menu_command::kFirstProgram;
    switch (menu_kind_) {
      case kChannelMenu:
        // The range is wide enough for banks and programs, so it reaches past the last channel.
        if (!InChannels(entry)) return;
        selected_channel_.store(entry);
        Repaint();
        // Selecting a channel changes no record. Only a bank or program choice goes on to send the
        // table.
        return;
      case kBankMenu: ChooseBank(entry); break;
      case kProgramMenu: ChooseProgram(entry); break;
    }
    SendChannelTable();
    return;
  }
  if (commandId == kUnloadCommand) {
    SetValueText("");  // unloads the file when the text changes
    UnloadFile();
    return;
  }
  Ctl_SelfDrawing::OnMenuCommand(viewKind, commandId);
}

void Ctl_Soundfont_base::OnPlugValueChanged(CPlug2* plug) {
  const bool bank = plug->HasName("Bank");
  if (!bank && !plug->HasName("Patch")) {
    Ctl_SelfDrawing::OnPlugValueChanged(plug);
    return;
  }
  // The choice reaches a running engine in the channel table (notice 1): the engine plug's value
  // is the audio thread's, and the window thread does not write it. The kind of a menu open
  // meanwhile stays as it is.
  // Only what a menu entry could choose: another number would reach the module's own commands.
  const int value = platform::os::ParseInt(plug->GetValue(), 10);
  if (value < 0 || value >= kMenuEntries) return;
  if (bank) {
    ChooseBank(value);
  } else {
    ChooseProgram(value);
  }
  SendChannelTable();
}

// ---- Lists and menus

std::string Ctl_Soundfont_base::GetPlugEnumList(const CPlug2& plug, const std::string& declaredList) const {
  const bool banks = plug.HasName("Bank");
  if (!banks && !plug.HasName("Patch")) return Ctl_SelfDrawing::GetPlugEnumList(plug, declaredList);
  const CSoundFontBank* bank = bank_.Get();
  if (bank == nullptr || LiveText().empty()) return "<none>";
  std::string list;
  if (banks) {
    // The number after "=" is the entry's value, so gaps do not shift anything: with banks 0 and 8
    // filled, the second entry still means 8.
    for (int number : FilledBanks(*bank)) Append(list, SoundFontText("Bank %3d=%d", number, number));
    if (list.empty()) list = "Bank 0";
  } else {
    const int number = BankChannel(GetSelectedChannel()).bank;
    for (int program : PlayablePrograms(*bank, number)) {
      // Programs are shown from 1 but valued from 0: program 0 reads "  1 - name=0". The name
      // passes through ListItemName because "," separates the entries of this list; the menu below
      // uses the plain name.
      Append(list, SoundFontText("%3d - %s=%d", program + 1, ListItemName(bank->GetPresetName(number, program)).c_str(), program));
    }
  }
  return list.empty() ? "<none>" : list;
}

std::vector<Ctl_Soundfont_base::MenuItem> Ctl_Soundfont_base::OpenMenu(MenuKind kind) {
  const CSoundFontBank* bank = bank_.Get();
  if (bank == nullptr) return {};
  // Remembered because the choice arrives later as a bare id. Without a bank no menu is built and
  // the former kind stays.
  menu_kind_ = kind;
  std::vector<MenuItem> items;
  switch (kind) {
    case kChannelMenu:
      for (int channel = 0; channel < CSoundFontBank::kChannels; ++channel) {
        items.push_back({menu_command::kFirstProgram + channel, SoundFontText("Chan %2d", channel + 1)});
      }
      break;
    case kBankMenu:
      for (int number : FilledBanks(*bank)) items.push_back({menu_command::kFirstProgram + number, SoundFontText("Bank %3d", number)});
      break;
    case kProgramMenu: {
      // BankChannel rather than the table alone, so that the programs listed belong to the bank in
      // force once the engine has taken the last edit.
      const int number = BankChannel(GetSelectedChannel()).bank;
      for (int program : PlayablePrograms(*bank, number)) {
        items.push_back({menu_command::kFirstProgram + program,
                         SoundFontText("%3d - %s", program + 1, bank->GetPresetName(number, program).c_str())});
      }
      break;
    }
  }
  return items;
}

std::vector<Ctl_Soundfont_base::MenuItem> Ctl_Soundfont_base::GetContextMenuItems() const {
  if (bank_.Get() == nullptr) return {};
  return {{kUnloadCommand, "Unload Soundfont"}};
}

// ---- The engine

void Ctl_Soundfont_base::Refresh() {
  // Stands before the engine check so that it also runs while there is no engine object.
  bank_.ReleaseUnused();
  const auto* engine = dynamic_cast<const ug_soundfont_user*>(GetEngineObject());
  if (engine == nullptr) return;
  Repaint();
  rom_flag_.store(engine->GetRomFlag());
  SyncFromEngine();
}
