#pragma once
// The window controls that edit one parameter: a drop-down list of its items, a text field, a
// vertical track bar and a spin button beside a text field. Each is a control of the window
// layer, the window object that places it on the panel, and a watcher of the parameter. They
// take the "control_edit" font of the skin; without a parameter they show nothing of a value and
// send nothing.

#include <cstddef>
#include <string>

#include "document/param_watcher.h"
#include "gui/wnd_ob.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/edit.h"
#include "platform/ui/tooltip.h"
#include "platform/ui/track_bar.h"
#include "platform/ui/up_down.h"

inline constexpr const char* kEditFontCategory = "control_edit";

class FontCache;

// A control of the window layer and its window object, with a layer tooltip of its own: its
// mouse messages reach the tip first, and it is found under the pointer when the tip asks for
// its text.
template <class Control>
class TippedControl : public Control, public CWndOb {
 public:
  bool WantsMouse() const override { return true; }

  void OnLButtonUp(unsigned flags, Point point) override {
    RelayToTip(platform::ui::ToolTip::Relay::buttonUp);
    Control::OnLButtonUp(flags, point);
  }
  void OnMouseMove(unsigned flags, Point point) override {
    RelayToTip(platform::ui::ToolTip::Relay::move);
    Control::OnMouseMove(flags, point);
  }
  int OnToolHitTest(Point point, platform::ui::ToolInfo* tool) const override {
    // The layer's hit test is const; the visual walk is not.
    return const_cast<TippedControl&>(*this).ToolHitTest(point, *tool) != nullptr ? kVisualToolId : -1;
  }
  bool OnToolTipNeedText(platform::ui::ToolTipNeedText& request) override { return CWndOb::OnToolTipNeedText(request); }

 protected:
  ~TippedControl() override {
    if (platform::ui::IsWindow(this)) this->DestroyWindow();
  }
  void RelayToTip(platform::ui::ToolTip::Relay message) { RelayToolTipMessage(message, m_toolTip); }
  // At Open: the tooltip on the window (again once an earlier window has gone), enabled.
  void EnableTips() {
    if (platform::ui::IsWindow(this)) m_toolTip.Create(*this);
    m_toolTip.Activate(true);
  }

 private:
  platform::ui::ToolTip m_toolTip;
};

// The drop-down list of a list text's items, each with its value as the item's data, whatever
// the choice goes to. It fills its cell's width and can take the focus.
class ListField : public TippedControl<platform::ui::ComboBox> {
 public:
  static constexpr int kControlId = 33;
  // The window's rect is the visual's this much taller, for the open list, unless a number of
  // lines is set.
  static constexpr int kListHeight = 100;
  // A list text names at most this many items; the rest are not offered.
  static constexpr int kMaxItems = 4096;

  void SetWidthInChars(int chars) { m_widthInChars = chars; }
  // The open list shows that many rows; 0 or less: kListHeight pixels.
  void SetListLines(int lines) { m_listLines = lines; }
  // The list's items, each with its value as the item's data.
  void FillList(const std::string& list);
  // The first item of that value, else the first item.
  void SelectValue(int value);

  // The window follows with the open list's height below it.
  void SetRect(const Rect& rect) override;

  // ---- Window messages
  void OnLButtonDown(unsigned flags, Point point) override;
  void OnChar(unsigned ch, unsigned repeat, unsigned flags) override;
  // A new choice goes to OnChosen.
  bool OnReflectedCommand(int code) override;

 protected:
  explicit ListField(const Rect& rect);
  // The window at the visual's place in the owner window object's window, in the font.
  void CreateField(const FontCache& font);
  // The width in characters of the font, by its height and the edges.
  Point SizeIn(const FontCache& font) const;
  // The user chose the item of that value.
  virtual void OnChosen(int value) = 0;

 private:
  // The window's rect: the field at the visual's place and the list below it.
  Rect WithList(const Rect& field) const;

  int m_widthInChars = 3;
  int m_listLines = 0;
};

class CMyCombobox : public ListField, public ParamWatcher {
 public:
  explicit CMyCombobox(const Rect& rect = {}) : ListField(rect) {}
  // Stops watching and listening to the parameter.
  ~CMyCombobox() override;

  // The parameter's hint.
  std::string GetToolTipText() override;
  void Open() override;
  Point GetPreferredSize() override;

  void OnValueChanged() override;
  // The selected value stays selected in the new list.
  void OnListChanged() override;

 private:
  // Sends the value's text.
  void OnChosen(int value) override;
};

// The text field whatever its text goes to: Tab and Enter move the focus, typing marks the text
// changed, and a changed text goes when the focus leaves.
class EditField : public TippedControl<platform::ui::Edit> {
 public:
  static constexpr int kControlId = 1;
  // A commit sends at most this many characters.
  static constexpr std::size_t kMaxCommit = 255;

  // -1: automatic.
  void SetWidthInChars(int chars) { m_widthInChars = chars; }
  // The field's text goes; the field is no longer changed.
  void CommitText();
  bool HasChanged() const { return m_changed; }

  // ---- Window messages
  void OnLButtonDown(unsigned flags, Point point) override;
  // Tab and Enter move the focus; other characters edit.
  void OnChar(unsigned ch, unsigned repeat, unsigned flags) override;
  // Selects all.
  void OnSetFocus(platform::ui::Window* old) override;
  // Sends a typed text.
  void OnKillFocus(platform::ui::Window* next) override;
  bool OnReflectedCommand(int code) override;

 protected:
  EditField() = default;
  // The window at the visual's place in the owner window object's window, read-only with visual
  // flag 0x40, in the font with margins of 1; false when it is not made now.
  bool CreateField(const FontCache& font);
  // The width in characters (automaticChars when automatic) of the font, by its height.
  Point SizeIn(const FontCache& font, int automaticChars) const;
  // Shows the text as not typed in.
  void ShowText(const std::string& text);
  // Where a committed text goes.
  virtual void Commit(const std::string& text) = 0;

 private:
  int m_widthInChars = -1;
  bool m_changed = false;  // typed in since the text was last set
};

class CMyEdit : public EditField, public ParamWatcher {
 public:
  // style: the kind until a parameter comes (1 a text: fills its cell's width; else centred).
  explicit CMyEdit(int style);
  CMyEdit(const Rect& rect, int style);

  // The parameter's hint.
  std::string GetToolTipText() override;
  void Open() override;
  Point GetPreferredSize() override;

  void OnValueChanged() override;
  // Read-only while the parameter's value is not editable.
  void OnEditableChanged() override;
  // The tip shows; the kind becomes the parameter's data type.
  void SetParameter(generic_parameter* parameter) override;

 private:
  // To the parameter's value.
  void Commit(const std::string& text) override;

  int m_kind;
};

class CMySliderCtrl : public platform::ui::TrackBar, public CWndOb, public ParamWatcher {
 public:
  static constexpr int kControlId = 33;

  CMySliderCtrl();
  ~CMySliderCtrl() override;

  void Open() override;
  Point GetPreferredSize() override { return {30, 56}; }
  // The top of the track is 1.
  void OnValueChanged() override;

  // ---- Window messages
  bool OnReflectedScroll(int code, int position) override;
  void OnSetFocus(platform::ui::Window* old) override;
};

class CMySpinButtonCtrl : public platform::ui::UpDown, public CWndOb, public ParamWatcher {
 public:
  static constexpr int kControlId = 1023;

  CMySpinButtonCtrl() = default;
  ~CMySpinButtonCtrl() override;

  // The field it steps and commits; it must outlive the control's opening.
  void SetBuddyEdit(CMyEdit* edit) { m_buddyEdit = edit; }

  // Counts over the parameter's range, else 1 to 128.
  void Open() override;
  Point GetPreferredSize() override;
  void OnValueChanged() override;
  // Enabled exactly while the parameter's value is editable.
  void OnEditableChanged() override;

  // ---- Window messages
  // Each step commits the number the control wrote into its buddy.
  bool OnReflectedScroll(int code, int position) override;
  void OnLButtonDown(unsigned flags, Point point) override;

 private:
  CMyEdit* m_buddyEdit = nullptr;
};
