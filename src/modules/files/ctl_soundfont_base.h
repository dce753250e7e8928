// The document half shared by the SoundFont panels: loads the bank that the value text names
// (through the application's data files), shares it with the engine objects, and keeps a bank,
// program and on flag for each of the 16 MIDI channels, written into the value text after the
// file name (modules/files/soundfont_channel_map.h). The menus are built here as data; the panel
// (soundfont_panel.cpp) draws the table, opens them at its arrows and "[LOAD]" opens the file
// chooser; the chosen command comes back to OnMenuCommand at a later pump.
//
// Threads: the window thread writes the table, the selected channel and the bank's on flags; the
// engine reads them on the audio thread. With an engine object the panel leaves the bank's
// channels to the engine (notice 1), so that a rebuild never overlaps a zone lookup.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "modules/files/shared_soundfont_bank.h"
#include "modules/files/soundfont_bank_link.h"
#include "modules/files/soundfont_channel_map.h"
#include "modules/ui/ctl_self_drawing.h"

class Ctl_Soundfont_base : public Ctl_SelfDrawing, public SoundFontBankLink {
 public:
  static const platform::archive::ClassRecord kClassRecord;  // "Ctl_Soundfont_base", schema 1

  enum MenuKind { kChannelMenu, kBankMenu, kProgramMenu };
  static constexpr int kUnloadCommand = 34924;

  struct MenuItem {
    int id;
    std::string text;
    bool operator==(const MenuItem&) const = default;
  };

  explicit Ctl_Soundfont_base(Module_Info* type = nullptr);

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  // Then the file is loaded and the map applied.
  void OnLoaded() override;
  // 34927 onwards: entry n of the open menu; kUnloadCommand; others go to the module.
  void OnMenuCommand(int viewKind, int commandId) override;
  // "Bank": the non-empty banks; "Patch": the playable presets of the selected channel's bank.
  std::string GetPlugEnumList(const CPlug2& plug, const std::string& declaredList) const override;
  // "Bank" and "Patch" choose the selected channel's bank and program (the engine takes them with
  // the table); other plugs as the control's.
  void OnPlugValueChanged(CPlug2* plug) override;
  // Loads the file when its name changed and applies the map when it changed; an empty name
  // unloads the file.
  void OnValueChanged(bool toEngine) override;
  // With an engine object: a repaint, the engine's ROM flag, SyncFromEngine.
  void Refresh() override;
  // The bank gets what the engine had not yet taken.
  void ClearEngineObject() override;
  Point GetPreferredSize() const override { return {100, 56}; }
  // The module's items, then "Unload Soundfont" with a bank loaded.
  void BuildContextMenu(ContextMenu& menu, int x, int y, int viewKind) override;
  using hasOwnerDrawn::BuildContextMenu;

  // ---- The panel (soundfont_panel.cpp)
  void OnLButtonDown(platform::ui::Window& window, unsigned flags, Point point) override;
  // "[LOAD]" opens the file chooser; then, with a bank, the channel toggle and the menu arrows.
  void OnLButtonUp(platform::ui::Window& window, unsigned flags, Point point) override;
  // Only a release where the user let go toggles, opens a menu or the chooser.
  void OnPressCancelled(platform::ui::Window&, Point) override {}
  void OnPaint(platform::ui::Window& window, platform::gfx::Dc& dc) override;

  virtual bool HasChannelToggles() const { return false; }
  // The bank's channels into the table, once the engine took the panel's last edit.
  virtual void SyncFromEngine() {}

  // SoundFontBankLink, read on the audio thread.
  CSoundFontBank* AcquireBank() override { return bank_.Acquire(); }
  int GetSelectedChannel() const override { return selected_channel_.load(); }
  SoundFontChannelRecord GetChannelRecord(int channel) const override;
  void OnChannelTableTaken(std::uint32_t version) override { taken_version_.store(version); }

  // ---- What the panel shows and edits.
  const CSoundFontBank* GetBank() const { return bank_.Get(); }
  const std::string& GetLoadedFileName() const { return loaded_name_; }
  int GetRomFlag() const { return rom_flag_.load(); }
  // The menu of the kind; the commands that follow choose from it.
  std::vector<MenuItem> OpenMenu(MenuKind kind);
  // "Unload Soundfont" with a bank loaded.
  std::vector<MenuItem> GetContextMenuItems() const;
  // The panel's "[ON ]"/"[OFF]" toggle: the selected channel's on flag flips and is written.
  void ToggleSelectedChannel();
  // What the file chooser gave: the name alone becomes the value text; a name holding "," would
  // split into a wrong name and map, so it is refused with a message.
  void TakeChosenFile(const std::string& name);

 protected:
  // Copies each channel's bank and program from the bank; false (nothing copied) without a bank
  // or while the engine has not taken the panel's last edit.
  bool CopyChannelsFromBank();
  // The plugs take the selected channel's bank (program); connected list entries follow.
  void PushBank();
  void PushPatch();

 private:
  // The menu arrows' heights and the menu each opens.
  struct MenuArrow {
    int y;
    MenuKind kind;
  };
  std::span<const MenuArrow> MenuArrows() const;
  void ChooseFile();
  // The menu of the kind as a pop-up at the arrow, its choice coming back to OnMenuCommand.
  void TrackMenu(platform::ui::Window& window, MenuKind kind, int arrowY);
  void PaintChannel(platform::gfx::Dc& dc, const CSoundFontBank& bank) const;

  void LoadFile(const std::string& name);
  // The bank goes, the engine objects take none, and the plugs follow.
  void UnloadFile();
  void ApplyMap(const std::string& map);
  // The live text becomes the file name and the map of the table.
  void WriteValue();
  void ReleaseBank();
  void ChooseBank(int bank);
  void ChooseProgram(int program);
  // After a bank or program choice: the engine takes the table, or the panel repaints.
  void SendChannelTable();
  // Without an engine object the panel sets the bank's channel itself.
  void ApplyToBank(int channel);
  // The bank and program the bank holds for the channel, or the table's while the engine has
  // not taken them.
  SoundFontChannelRecord BankChannel(int channel) const;
  bool EngineHasTable() const { return taken_version_.load() == table_version_.load(); }
  SoundFontChannelRecord Record(int channel) const { return GetChannelRecord(channel); }
  void StoreRecord(int channel, SoundFontChannelRecord record);
  SoundFontChannelTable Table() const;
  std::string LiveText() const { return GetPatchValueText(GetCurrentPatch()); }

  SharedSoundFontBank bank_;
  std::atomic<int> rom_flag_{0};
  std::atomic<int> selected_channel_{0};
  MenuKind menu_kind_ = kChannelMenu;
  std::string loaded_name_;
  std::string applied_map_;
  // Program, bank and on flag of each channel in one word, so that a record reads whole.
  std::array<std::atomic<std::uint32_t>, CSoundFontBank::kChannels> table_{};
  std::atomic<std::uint32_t> table_version_{0};
  std::atomic<std::uint32_t> taken_version_{0};
};
