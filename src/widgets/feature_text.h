#pragma once
// The text widgets of the panel's control objects, bound to features instead of a parameter: a
// label in a skin font style that a text field laid over it edits in place, and a list entry
// showing the name of its list's value that a drop-down list laid over it changes in place. The
// in-place editors write through the widget's own variables, so the widget under them follows,
// and go when they lose the focus.

#include <memory>
#include <string>

#include "document/variable.h"
#include "gui/paint_object.h"
#include "widgets/param_controls.h"

namespace feature_text {
using TextVariable = variable<std::string, ExtraData_filename>;
using ListVariable = variable<short, ExtraData_enum>;
// Each tells its widget of every change.
using TextControl = control_addin<control_std<std::string, ExtraData_filename>>;
using ListControl = control_addin<control_std<short, ExtraData_enum>>;

inline constexpr const char* kModeList = "Normal,Read-Only";
// Drawn text keeps this far from every side.
inline constexpr int kInset = 3;
// What a label outside the panel is as wide as.
inline constexpr const char* kSizingText = "8888.8";
}  // namespace feature_text

class CMyTextLabel2 : public CPaintObject, public has_features {
 public:
  CMyTextLabel2();

  bool WantsMouse() const override { return true; }
  void Draw(platform::gfx::Dc& dc) override;
  // 4 x 4 on the panel; elsewhere the extent of "8888.8" in the Style's font.
  Point GetPreferredSize() override;
  // Only a Normal label that is not read-only captures the mouse, and so sees the release.
  void OnLButtonDown(unsigned flags, int x, int y) override;
  // Opens a text field over the label that edits its Text.
  void OnLButtonUp(unsigned flags, int x, int y) override;

  // "Text", "Style", "Mode".
  bool GetFeature(int index, FeatureInfo& info) override;
  // Text and Style repaint.
  void OnFeatureEvent(generic_control* control) override;

  const std::string& GetText() const { return m_text.GetValue(); }
  // The skin's font category number.
  short GetStyle() const { return m_style.GetValue(); }
  // Any Mode but 0 (Normal) is read-only.
  bool IsReadOnlyMode() const { return m_mode.GetValue() != 0; }

 protected:
  // The text in the Style's category, inset and aligned by the category, on its background.
  void DrawText(platform::gfx::Dc& dc, const std::string& text);
  // Ends a press; true when this label held it.
  bool EndPress(unsigned flags, int x, int y);
  // Lays the editor over this label in the owner view as a temporary child, opens it and gives
  // it the focus. Null (the editor deleted) without a view.
  CVisualOb* OpenInPlace(std::unique_ptr<CVisualOb> editor);
  // The editor's control of that name to what this label's control is attached to.
  static void AttachLike(has_features& editor, const char* name, const generic_control& mine);

  // Until attached elsewhere the controls hold their values here (declared first, to outlive
  // them), so that an editor in place has a variable to attach to.
  feature_text::ListVariable m_ownStyle;
  feature_text::TextVariable m_ownText;
  feature_text::ListVariable m_ownMode;
  feature_text::ListControl m_style;
  feature_text::TextControl m_text;
  control_std<short, ExtraData_enum> m_mode;
};

class CMyListEntry : public CMyTextLabel2 {
 public:
  CMyListEntry();

  // The name of the List value.
  void Draw(platform::gfx::Dc& dc) override;
  // Opens a drop-down list over the entry, dropped, that changes its List.
  void OnLButtonUp(unsigned flags, int x, int y) override;

  // "List", "Style".
  bool GetFeature(int index, FeatureInfo& info) override;
  // Also List repaints.
  void OnFeatureEvent(generic_control* control) override;

  short GetValue() const { return m_list.GetValue(); }

 private:
  feature_text::ListVariable m_ownList;
  feature_text::ListControl m_list;
};

class CMyEdit2 : public EditField, public has_features {
 public:
  CMyEdit2();

  // It goes when it loses the focus.
  void SetCloseOnFocusLost(bool close) { m_closeOnFocusLost = close; }

  std::string GetToolTipText() override { return {}; }
  // In the Style's font, with the Text.
  void Open() override;
  // Automatic: 6 characters of the Style's font.
  Point GetPreferredSize() override;

  // "Text", "Style".
  bool GetFeature(int index, FeatureInfo& info) override;
  // A new Text shows as not typed in.
  void OnFeatureEvent(generic_control* control) override;

  // ---- Window messages
  void OnKillFocus(platform::ui::Window* next) override;

 private:
  void Commit(const std::string& text) override { m_text.SetValue(text); }

  feature_text::TextControl m_text;
  feature_text::ListControl m_style;
  bool m_closeOnFocusLost = false;
};

class CMyComboBox2 : public ListField, public has_features {
 public:
  CMyComboBox2();

  // It goes when it loses the focus.
  void SetCloseOnFocusLost(bool close) { m_closeOnFocusLost = close; }

  std::string GetToolTipText() override { return {}; }
  // In the Style's font, with the List's items and its value selected.
  void Open() override;
  Point GetPreferredSize() override;

  // "List", "Style".
  bool GetFeature(int index, FeatureInfo& info) override;
  // A new List value is selected.
  void OnFeatureEvent(generic_control* control) override;

  // ---- Window messages
  void OnKillFocus(platform::ui::Window* next) override;

 private:
  // To the List.
  void OnChosen(int value) override;

  feature_text::ListControl m_list;
  feature_text::ListControl m_style;
  bool m_closeOnFocusLost = false;
};
