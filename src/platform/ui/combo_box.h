#pragma once
// The drop-down list: a field showing the selected item and a button; a press opens the list
// below it (the rect's height beyond the field), where a click chooses. Items carry integer data.
// CBN_SELCHANGE goes to the parent when the user changes the selection.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/window.h"

namespace platform::ui {

class ComboBox : public Window {
 public:
  // rect: the field and the list below it; the window itself is the field's height.
  bool Create(std::uint32_t style, const Rect& rect, Window& parent, int id);
  // As Create's rect: the field moves and the list takes the height below it.
  void MoveWithList(const Rect& rect);

  int AddString(std::string_view text);
  void ResetContent();
  int GetCount() const { return static_cast<int>(m_items.size()); }
  std::string GetLBText(int index) const;
  int SetItemData(int index, std::intptr_t data);
  // 0 for an index outside the list, as CB_ERR is no data.
  std::intptr_t GetItemData(int index) const;
  // CB_ERR (and no selection) for an index outside the list; sends no notice.
  int SetCurSel(int index);
  int GetCurSel() const { return m_selected; }
  void ShowDropDown(bool show = true);
  bool GetDroppedState() const;
  int FieldHeight() const;
  // The list's height below the field.
  int ListHeight() const { return m_listHeight; }

  void OnPaint(PaintDc& dc) override;
  void OnLButtonDown(unsigned flags, Point point) override;
  void OnKeyDown(unsigned vk, unsigned repeat, unsigned flags) override;
  // The list's choice comes back as a command.
  void OnCommand(int id, int code, Window* from) override;
  void OnSetFocus(Window* old) override;
  void OnKillFocus(Window* next) override;

 protected:
  // The field's height follows the font.
  void OnSetFont() override;

 private:
  struct Item {
    std::string text;
    std::intptr_t data = 0;
  };
  void Select(int index);

  std::vector<Item> m_items;
  int m_selected = CB_ERR;
  int m_listHeight = 0;
};

}  // namespace platform::ui
