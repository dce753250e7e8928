#pragma once
// The text widgets of the panel's control objects, bound to features instead of a parameter: a
// label in a skin font style that a text field laid over it edits in place, and a list entry
// showing the name of its list's value that a drop-down list laid over it changes in place. The
// in-place editors write through the widget's own variables, so the widget under them follows,
// and go when they lose the focus.

#include <string>
#include <utility>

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
  // A new editor over this label in the owner view, a temporary child there, open and focused,
  // that goes when it loses the focus; its value (of that name) and Style attached to what
  // this label's value and Style are attached to. Null without a view.
  template <class Editor>
  Editor* OpenInPlace(const char* valueName, const generic_control& value);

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

namespace feature_text {
FeatureInfo StyleFeature(generic_control& control);
// An editor in place that lost the focus goes; one that is closing already (its closing took the
// focus) is left to that.
void RemoveInPlace(CVisualOb& editor);
}  // namespace feature_text

// A window control that edits one feature value, in the font of its Style; once told, it goes
// when it loses the focus, as an editor in place does.
template <class Field, class ValueControl>
class FeatureField : public Field, public has_features {
 public:
  void SetCloseOnFocusLost(bool close) { m_closeOnFocusLost = close; }

  std::string GetToolTipText() override { return {}; }

  // The value, then "Style".
  bool GetFeature(int index, FeatureInfo& info) override {
    switch (index) {
      case 0: info = FeatureInfo::OfControl(m_valueName, m_valueType, m_value, true); return true;
      case 1: info = feature_text::StyleFeature(m_style); return true;
      default: return false;
    }
  }

  // ---- Window messages
  void OnKillFocus(platform::ui::Window* next) override {
    Field::OnKillFocus(next);
    if (CVisualOb::FocusObject == this) this->LoseFocus();
    if (m_closeOnFocusLost) feature_text::RemoveInPlace(*this);
  }

 protected:
  template <class... FieldArgs>
  FeatureField(const char* valueName, int valueType, FieldArgs&&... fieldArgs)
      : Field(std::forward<FieldArgs>(fieldArgs)...), m_value(this), m_style(this), m_valueName(valueName), m_valueType(valueType) {}

  ValueControl m_value;
  feature_text::ListControl m_style;

 private:
  const char* m_valueName;
  int m_valueType;
  bool m_closeOnFocusLost = false;
};

// Its value is "Text".
class CMyEdit2 : public FeatureField<EditField, feature_text::TextControl> {
 public:
  CMyEdit2();

  // In the Style's font, with the Text.
  void Open() override;
  // Automatic: 6 characters of the Style's font.
  Point GetPreferredSize() override;
  // A new Text shows as not typed in.
  void OnFeatureEvent(generic_control* control) override;

 private:
  void Commit(const std::string& text) override { m_value.SetValue(text); }
};

// Its value is "List".
class CMyComboBox2 : public FeatureField<ListField, feature_text::ListControl> {
 public:
  CMyComboBox2();

  // In the Style's font, with the List's items and its value selected.
  void Open() override;
  Point GetPreferredSize() override;
  // A new List value is selected.
  void OnFeatureEvent(generic_control* control) override;

 private:
  // To the List.
  void OnChosen(int value) override;
};
