// The SoundFont panels' drawing and mouse: the channel, bank and program as text, the arrows that
// open their menus, the channel toggle of the player and "[LOAD]", which opens the file chooser.
#include <array>
#include <string>

#include "gui/context_menu.h"
#include "gui/visual_ob.h"
#include "modules/files/ctl_soundfont_base.h"
#include "modules/files/soundfont_text.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/gdi_objects.h"
#include "skins/skin_text_style.h"

namespace {

using platform::gfx::ColourRef;

// The mouse and the drawing share these areas: "[LOAD]" is drawn at the top of kLoadArea and the
// toggle at the left of kToggleArea, so a change to either edge moves the text along with its
// click area.
constexpr Rect kLoadArea{0, 44, 33, 55};
constexpr Rect kToggleArea{40, 0, 62, 12};
constexpr ColourRef kChannelOffColour = 0x3250DC;
constexpr ColourRef kRomColour = 0x0000F0;
constexpr int kArrowCentre = 96;

// For the arrow at y 15 the area runs from 14 to 21, a little beyond the triangle that OnPaint
// draws from 15 to 19, so a near miss still counts.
Rect ArrowArea(int y) { return {91, y - 1, 101, y + 6}; }

// Each colour channel halved.
ColourRef Halved(ColourRef colour) { return colour >> 1 & 0x7F7F7F; }

// Programs count from 0 in the bank and from 1 on the panel: program 0 reads "1 - " and its name.
// The name is fetched only when CheckPreset gives 0.
std::string PresetLine(const CSoundFontBank& bank, int number, int program) {
  const std::string start = SoundFontText("%d - ", program + 1);
  switch (bank.CheckPreset(number, program)) {
    case 0: return start + bank.GetPresetName(number, program);
    case 1: return start + "EMPTY";
    default: return start + "ROM SAMPLE NA";
  }
}

void AppendItems(ContextMenu& menu, const std::vector<Ctl_Soundfont_base::MenuItem>& items) {
  for (const auto& item : items) menu.AppendMenu(platform::ui::MF_STRING, static_cast<unsigned>(item.id), item.text);
}

// The visual of the module that holds the window, which takes the module's menu choices.
CVisualOb* ModuleVisual(platform::ui::Window& window, const CDocOb& module) {
  // Climbs from the given window to the nearest visual whose document is the module. The result is
  // null when the window is no CVisualOb or no parent matches, so callers must test it.
  CVisualOb* visual = dynamic_cast<CVisualOb*>(&window);
  while (visual != nullptr && visual->GetDocOb() != &module) visual = visual->GetParent();
  return visual;
}

}  // namespace

std::span<const Ctl_Soundfont_base::MenuArrow> Ctl_Soundfont_base::MenuArrows() const {
  // Static because the returned span points into it. Each y lies 3 below its text line (0, 12 and
  // 24); a panel without toggles drops the first arrow, the channel's.
  static constexpr std::array<MenuArrow, 3> kPlayerArrows{{{3, kChannelMenu}, {15, kBankMenu}, {27, kProgramMenu}}};
  const std::span<const MenuArrow> all(kPlayerArrows);
  return HasChannelToggles() ? all : all.subspan(1);
}

// ---- Mouse

void Ctl_Soundfont_base::OnLButtonDown(platform::ui::Window& window, unsigned, Point) {
  if (CVisualOb* visual = ModuleVisual(window, *this)) visual->SetSelected(true);
}

void Ctl_Soundfont_base::OnLButtonUp(platform::ui::Window& window, unsigned, Point point) {
  if (kLoadArea.Contains(point)) {
    ChooseFile();
    return;
  }
  // Tested after "[LOAD]", so that a first bank can be chosen; the toggle and the menus below need
  // a bank.
  if (GetBank() == nullptr) return;
  if (HasChannelToggles() && kToggleArea.Contains(point)) {
    ToggleSelectedChannel();
    return;
  }
  for (const MenuArrow& arrow : MenuArrows()) {
    if (ArrowArea(arrow.y).Contains(point)) {
      TrackMenu(window, arrow.kind, arrow.y);
      return;
    }
  }
}

// The chooser starts from the file name in the present value text, cut at its first comma, and the
// choice arrives through TakeChosenFile.
void Ctl_Soundfont_base::ChooseFile() {
  ApplicationServices* application = GetApplication();
  if (application == nullptr) return;
  // The chooser never calls back once the module is gone.
  application->ChooseFileThen(*this, true, "sf2", SplitSoundFontValueText(LiveText()).file_name,
                              [this](const std::string& name) { TakeChosenFile(name); }, {});
}

void Ctl_Soundfont_base::TakeChosenFile(const std::string& name) {
  // A comma ends the file name in the value text: "kit,1.sf2" would split into the file "kit" and
  // the map ",1.sf2". Such a name is refused and the present value stays.
  if (name.find(',') != std::string::npos) {
    if (ApplicationServices* application = GetApplication()) {
      application->QueueMessage("Can't load file: " + name, platform::os::MessageIcon::information);
    }
    return;
  }
  SetValueText(name);
}

void Ctl_Soundfont_base::TrackMenu(platform::ui::Window& window, MenuKind kind, int arrowY) {
  auto* visual = dynamic_cast<CVisualOb*>(&window);
  if (visual == nullptr) return;
  ContextMenu menu;
  AppendItems(menu, OpenMenu(kind));
  CVisualOb* target = ModuleVisual(window, *this);
  // Set before the menu opens, so that the choice has its receiver; the clicked visual stands in
  // when no visual of the module is found.
  CVisualOb::MenuTarget = target != nullptr ? target : visual;
  Point at{kArrowCentre, arrowY};
  window.ClientToScreen(&at);
  menu.Track(at, visual->GetOwnerWindow());
}

// ---- Menus

void Ctl_Soundfont_base::BuildContextMenu(ContextMenu& menu, int x, int y, int viewKind) {
  CControl::BuildContextMenu(menu, x, y, viewKind);
  AppendItems(menu, GetContextMenuItems());
}

// ---- Paint

void Ctl_Soundfont_base::OnPaint(platform::ui::Window& window, platform::gfx::Dc& dc) {
  SkinTextStyle style(PanelSkinOf(window), dc, "tty", -1);
  // Read while the skin's style is in force, because the arrows are drawn after Restore and still
  // take their colour from it.
  const ColourRef font = dc.GetTextColor();
  if (const CSoundFontBank* bank = GetBank()) {
    PaintChannel(dc, *bank);
  } else {
    dc.TextOut(0, 0, "NOT LOADED");
  }
  dc.TextOut(1, kLoadArea.top, "[LOAD]");
  style.Restore();

  const auto pen = dc.SelectObject(platform::gfx::CreatePen(0, 1, font));
  const auto brush = dc.SelectObject(platform::gfx::CreateSolidBrush(Halved(font)));
  for (const MenuArrow& arrow : MenuArrows()) {
    const std::array<Point, 3> triangle{{{92, arrow.y}, {100, arrow.y}, {kArrowCentre, arrow.y + 4}}};
    dc.Polygon(triangle);
  }
  // The former brush and pen go back, so that the caller's drawing context keeps its own objects.
  dc.SelectObject(brush);
  dc.SelectObject(pen);
}

void Ctl_Soundfont_base::PaintChannel(platform::gfx::Dc& dc, const CSoundFontBank& bank) const {
  const int channel = GetSelectedChannel();
  const SoundFontChannelRecord record = BankChannel(channel);
  if (HasChannelToggles()) {
    dc.TextOut(0, 0, SoundFontText("CH %2d", channel + 1));
    if (record.on != 0) {
      dc.TextOut(kToggleArea.left, 0, "[ON ]");
    } else {
      // SetTextColor hands back the colour it replaces, which is restored so that the bank and
      // preset lines keep the skin's colour.
      const ColourRef font = dc.SetTextColor(kChannelOffColour);
      dc.TextOut(kToggleArea.left, 0, "[OFF]");
      dc.SetTextColor(font);
    }
  }
  dc.TextOut(0, 12, SoundFontText("BNK %3d", record.bank));
  dc.TextOut(0, 24, PresetLine(bank, record.bank, record.program));
  // Shares the bank's line, starting at x 50. A flag of 3 means an empty patch, and other values
  // except 0 show as a ROM sample.
  if (const int rom = GetRomFlag(); rom != 0) {
    const ColourRef font = dc.SetTextColor(kRomColour);
    dc.TextOut(50, 12, rom == 3 ? "EMPTY PATCH" : "ROM SAMPLE");
    dc.SetTextColor(font);
  }
}
