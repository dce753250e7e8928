#pragma once
// Push buttons in real windows of the window layer: the text button that presses a parameter,
// a value mapper and its Position feature, and the browse button that picks a file name for a
// parameter.

#include <memory>
#include <string>

#include "document/param_watcher.h"
#include "document/variable.h"
#include "gui/wnd_ob.h"
#include "platform/ui/button.h"

class control_mapper_bmc;

class CMyButton : public platform::ui::Button, public CWndOb, public ParamWatcher, public has_features {
 public:
  static constexpr int kControlId = 1;
  static constexpr const char* kFontCategory = "control_edit";

  // The mapper (none is fine) is owned.
  CMyButton(std::string text, const Rect& rect, control_mapper_bmc* mapper);
  // A press going on ends as a release first.
  ~CMyButton() override;

  // The window in the owner window object's, with the category's font.
  void Open() override;
  void Close() override;
  // 20 x 15 without a text, else the text's extent and (8, 4).
  Point GetPreferredSize() override;
  // "Position", a float.
  bool GetFeature(int index, FeatureInfo& info) override;
  void OnValueChanged() override {}
  using platform::ui::Window::OnNotify;
  using CWndOb::OnNotify;

  // ---- Window messages
  void OnLButtonDown(unsigned flags, Point point) override;
  void OnLButtonUp(unsigned flags, Point point) override;
  void OnKeyDown(unsigned vk, unsigned repeat, unsigned flags) override;
  void OnKeyUp(unsigned vk, unsigned repeat, unsigned flags) override;
  void OnChar(unsigned ch, unsigned repeat, unsigned flags) override;
  void OnSetFocus(platform::ui::Window* old) override;
  void OnKillFocus(platform::ui::Window* next) override;
  void OnCaptureChanged(platform::ui::Window* next) override;

  float GetPosition() const { return m_position.GetValue(); }

 private:
  // The parameter's normalised value, the mapper and Position to 1.
  void Press();
  // Back to 0, once per press.
  void EndPress();

  std::string m_text;
  std::unique_ptr<control_mapper_bmc> m_mapper;
  control_std<float, ExtraData_none> m_position;
  bool m_pressed = false;
};

class CMyBrowseButton : public platform::ui::Button, public CWndOb, public ParamWatcher {
 public:
  static constexpr int kControlId = 1;
  static constexpr int kSide = 20;

  CMyBrowseButton() = default;
  ~CMyBrowseButton() override;

  // The owner-drawn window, and the parameter's value text as the file name.
  void Open() override;
  Point GetPreferredSize() override { return {kSide, kSide}; }
  // Also takes the parameter's file extension.
  void SetParameter(generic_parameter* parameter) override;
  void OnValueChanged() override;
  using platform::ui::Window::OnNotify;
  using CWndOb::OnNotify;

  // ---- Window messages
  // Opens the file chooser; the file chosen goes to the parameter even when this button is gone
  // by then, and a cancelled choice changes nothing.
  void OnLButtonDown(unsigned flags, Point point) override;
  void DrawItem(platform::ui::DrawItemInfo& item) override;

  const std::string& GetExtension() const { return m_extension; }
  const std::string& GetFileName() const { return m_fileName; }

 private:
  std::string m_extension = "wav";
  std::string m_fileName;
};
