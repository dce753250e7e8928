#pragma once
// Windowless text in a skin font category: a label that shows a fixed text or follows a
// parameter's display text, and the text button, a label that presses a parameter or an action.

#include <cstdint>
#include <memory>
#include <string>

#include "document/param_watcher.h"
#include "gui/paint_object.h"
#include "platform/gfx/colour.h"
#include "widgets/held_press.h"

class SkinInfo;
class control_mapper_bmc_menu;

// The visual's skin, or the built-in one where its tree has none, so that text still shows.
SkinInfo& SkinOrBuiltIn(CVisualOb& visual);

namespace label_flags {
inline constexpr int kTransparent = 0x1;
inline constexpr int kStateIcon = 0x2;  // the caption's
inline constexpr int kCentred = 0x8;
inline constexpr int kRightAligned = 0x10;
inline constexpr int kContainerState = 0x20;  // the caption's
}  // namespace label_flags

class CMyTextLabel : public CPaintObject, public ParamWatcher {
 public:
  // A text colour of this value is taken from the font category at Open.
  static constexpr platform::gfx::ColourRef kCategoryColour = 0xFFFFFF;
  static constexpr platform::gfx::ColourRef kDefaultBackColour = 0xFF0000;  // blue
  static constexpr const char* kDefaultCategory = "control_label";

  CMyTextLabel(std::string text, const Rect& rect, bool transparent);

  void Open() override;
  void Draw(platform::gfx::Dc& dc) override;
  // The text's extent in the category's font; a space's when the text is empty.
  Point GetPreferredSize() override;
  // Code 10 brings the new name.
  void OnNotify(Notifier* from, int code, void* extra) override;
  // The parameter's display text.
  void OnValueChanged() override;

  // Each repaints (a text that is already shown does not).
  void SetText(std::string text);
  void SetTextColour(platform::gfx::ColourRef colour);
  void SetBackColour(platform::gfx::ColourRef colour);
  void SetTransparent(bool transparent) { SetLabelFlag(label_flags::kTransparent, transparent); }
  void SetCentred(bool centred) { SetLabelFlag(label_flags::kCentred, centred); }
  // One of label_flags.
  void SetLabelFlag(int flag, bool on);
  // Takes effect at the next drawing.
  void SetFontCategory(std::string category) { m_fontCategory = std::move(category); }

  const std::string& GetText() const { return m_text; }
  platform::gfx::ColourRef GetTextColour() const { return m_textColour; }
  platform::gfx::ColourRef GetBackColour() const { return m_backColour; }
  const std::string& GetFontCategory() const { return m_fontCategory; }
  int GetLabelFlags() const { return m_labelFlags; }

 private:
  int m_labelFlags;
  std::string m_text;
  platform::gfx::ColourRef m_textColour = kCategoryColour;
  platform::gfx::ColourRef m_backColour = kDefaultBackColour;
  std::string m_fontCategory = kDefaultCategory;
};

class CMyTextButton : public CMyTextLabel, private HeldPress {
 public:
  // An opaque label; the mapper (none is fine) is owned and gets a back pointer.
  CMyTextButton(std::string text, const Rect& rect, platform::gfx::ColourRef onColour, platform::gfx::ColourRef offColour,
                control_mapper_bmc_menu* mapper);
  // A press going on ends as a release first.
  ~CMyTextButton() override;

  bool WantsMouse() const override { return true; }
  void Close() override;
  void OnLButtonDown(unsigned flags, int x, int y) override;
  void OnLButtonUp(unsigned flags, int x, int y) override;
  void OnKeyDown(unsigned key, unsigned repeat, unsigned flags) override;
  void OnKeyUp(unsigned key, unsigned repeat, unsigned flags) override;
  void OnMenuCommand(int id, int x, int y) override;
  // The on colour above one half of the normalised value, else the off colour.
  void OnValueChanged() override;

  // The parameter to 1 (latched: flipped between 0 and 1), the mapper to 1.
  void Press();
  // Unless latched, the parameter and the mapper to 0.
  void Release();

  // Each press flips the value instead of springing back.
  bool m_latch = false;

 private:
  void OnPressEnded() override { Release(); }
  // A Space press going on ends as its release.
  void EndKeyPress();

  platform::gfx::ColourRef m_offColour;
  platform::gfx::ColourRef m_onColour;
  std::unique_ptr<control_mapper_bmc_menu> m_mapper;
  bool m_keyPressed = false;
};
