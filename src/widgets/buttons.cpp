/*
 * Turns the messages of two native buttons into parameter changes. The text button writes 1 when
 * pressed and 0 when the press ends. Mouse, key, focus and capture messages can all end it, and
 * m_pressed lets the first one through and stops the rest. The browse button keeps copies of its
 * parameter's extension and value text, gives them to the application's file chooser, and a
 * callback writes the chosen name back. Both create their window in Open, because the owner's
 * window must exist by then.
 */
#include "widgets/buttons.h"

#include <utility>

#include "document/cug.h"
#include "document/document_services.h"
#include "document/plug.h"
#include "platform/gfx/dc.h"
#include "skins/skin_info.h"
#include "widgets/control_mapper.h"
#include "widgets/text_label.h"
#include "widgets/widget_art.h"

namespace {

constexpr VisualObFlags kButtonFlags = visual_flags::kToolTipFromParent | visual_flags::kCanTakeFocus |
                                       visual_flags::kHasToolTip | visual_flags::kMenuFromParent |
                                       visual_flags::kCentreInCell;
constexpr std::uint32_t kButtonStyle =
    platform::ui::WS_CHILD | platform::ui::WS_VISIBLE | platform::ui::WS_CLIPSIBLINGS | platform::ui::WS_TABSTOP;

// The button's window at the visual's place in the owner window object's window, once.
bool CreateButtonWindow(platform::ui::Button& button, CWndOb& visual, std::uint32_t style, std::string_view text, int id) {
  CWndOb* owner = visual.FindParentWndOb();
  platform::ui::Window* parent = owner != nullptr ? owner->GetWnd() : nullptr;
  // A button that already has its window also gives false, so a repeated Open neither creates a
  // second one nor sets the font again.
  if (parent == nullptr || !platform::ui::IsWindow(parent) || platform::ui::IsWindow(&button)) return false;
  return button.Create(text, style, visual.GetRectInWindow(), *parent, id);
}

// What a file choice for a parameter waits with: the parameter, dropped when it goes.
class WaitingParameter final : public ParamWatcher {
 public:
  void OnValueChanged() override {}
};

// The module whose parameter it is: a plug's owner, or a control module that is its own
// parameter.
CDocOb* ModuleOf(generic_parameter& parameter) {
  // Null when the parameter is neither a plug nor a module itself; the browse button then opens no
  // chooser.
  if (auto* plug = dynamic_cast<CPlug2*>(&parameter)) return plug->GetOwner();
  return dynamic_cast<CDocOb*>(&parameter);
}

}  // namespace

// ---- CMyButton

CMyButton::CMyButton(std::string text, const Rect& rect, control_mapper_bmc* mapper)
    : m_text(std::move(text)), m_mapper(mapper) {
  SetFlag(kButtonFlags, true);
  SetRect(rect);
}

CMyButton::~CMyButton() {
  // Ends the press while the parameter and mapper can still be reached; focus or capture messages
  // during DestroyWindow then find m_pressed false.
  EndPress();
  if (platform::ui::IsWindow(this)) DestroyWindow();
}

void CMyButton::Open() {
  if (CreateButtonWindow(*this, *this, kButtonStyle, m_text, kControlId)) SetFont(SkinOrBuiltIn(*this).GetFont(kFontCategory));
  CWndOb::Open();
}

void CMyButton::Close() {
  EndPress();
  CWndOb::Close();
}

Point CMyButton::GetPreferredSize() {
  if (m_text.empty()) return {20, 15};
  const platform::gfx::Size extent = SkinOrBuiltIn(*this).GetFont(kFontCategory)->TextExtent(m_text);
  // A text measuring 30 x 13 gives 38 x 17.
  return {extent.cx + 8, extent.cy + 4};
}

bool CMyButton::GetFeature(int index, FeatureInfo& info) {
  if (index != 0) return false;
  info = FeatureInfo{};
  info.name = "Position";
  info.dataType = feature_type::kFloat;
  // Points into this button, so the info must not be used after the button is gone.
  info.control = &m_position;
  return true;
}

// Mouse and Space share the one flag: if both are held, the first release writes the 0 and the
// second does nothing.
void CMyButton::Press() {
  m_pressed = true;
  if (generic_parameter* parameter = GetParameter()) parameter->SetValueNormalised(1.0f);
  if (m_mapper != nullptr) m_mapper->SetValue(1.0f);
  m_position.SetValue(1.0f);
}

void CMyButton::EndPress() {
  // A control_mapper_bmc_menu runs its command on exactly 0, so without this test a mere loss of
  // focus would trigger it. The flag is cleared before the writes, so a nested call returns here.
  if (!m_pressed) return;
  m_pressed = false;
  if (generic_parameter* parameter = GetParameter()) parameter->SetValueNormalised(0.0f);
  if (m_mapper != nullptr) m_mapper->SetValue(0.0f);
  m_position.SetValue(0.0f);
}

void CMyButton::OnLButtonDown(unsigned flags, Point point) {
  if (IsWindowEnabled()) Press();
  platform::ui::Button::OnLButtonDown(flags, point);
}

void CMyButton::OnLButtonUp(unsigned flags, Point point) {
  platform::ui::Button::OnLButtonUp(flags, point);
  // The base handler may already have ended the press by giving up the capture; this call then has
  // no effect.
  EndPress();
}

void CMyButton::OnKeyDown(unsigned vk, unsigned repeat, unsigned flags) {
  // A held Space repeats its key-down: one press only.
  if (vk == platform::ui::VK_SPACE && (flags & platform::ui::kKeyWasDown) == 0 && IsWindowEnabled()) Press();
  platform::ui::Button::OnKeyDown(vk, repeat, flags);
}

void CMyButton::OnKeyUp(unsigned vk, unsigned repeat, unsigned flags) {
  platform::ui::Button::OnKeyUp(vk, repeat, flags);
  if (vk == platform::ui::VK_SPACE) EndPress();
}

void CMyButton::OnChar(unsigned ch, unsigned repeat, unsigned flags) {
  // A result of 0 means the key was used for navigation, and the native button does not see it.
  if (HandleNavigationKey(ch) != 0) platform::ui::Button::OnChar(ch, repeat, flags);
}

void CMyButton::OnSetFocus(platform::ui::Window* old) {
  platform::ui::Button::OnSetFocus(old);
  // Gaining the focus counts as the click, so reaching the button by keyboard reports one too.
  NotifyClicked();
}

void CMyButton::OnKillFocus(platform::ui::Window* next) {
  platform::ui::Button::OnKillFocus(next);
  EndPress();
}

void CMyButton::OnCaptureChanged(platform::ui::Window* next) {
  platform::ui::Button::OnCaptureChanged(next);
  EndPress();
}

// ---- CMyBrowseButton

CMyBrowseButton::~CMyBrowseButton() {
  if (platform::ui::IsWindow(this)) DestroyWindow();
}

void CMyBrowseButton::Open() {
  CreateButtonWindow(*this, *this, kButtonStyle | platform::ui::BS_OWNERDRAW, "", kControlId);
  CWndOb::Open();
  if (generic_parameter* parameter = GetParameter()) m_fileName = parameter->GetValueText();
}

void CMyBrowseButton::SetParameter(generic_parameter* parameter) {
  ParamWatcher::SetParameter(parameter);
  // Without a parameter the last extension stays, at first "wav".
  if (parameter != nullptr) m_extension = parameter->GetFileExtension();
}

void CMyBrowseButton::OnValueChanged() {
  if (generic_parameter* parameter = GetParameter()) m_fileName = parameter->GetValueText();
}

void CMyBrowseButton::OnLButtonDown(unsigned, Point) {
  NotifyClicked();
  generic_parameter* parameter = GetParameter();
  CDocOb* module = parameter != nullptr ? ModuleOf(*parameter) : nullptr;
  DocumentServices* document = module != nullptr ? module->GetDocument() : nullptr;
  ApplicationServices* application = document != nullptr ? document->GetApplication() : nullptr;
  // Any missing link from parameter to module, document and application ends here, with the click
  // notified but no chooser shown.
  if (application == nullptr) return;
  // The callback shares ownership of this watcher instead of holding the button or a bare
  // parameter pointer. If the parameter goes first, GetParameter gives null and the name is
  // dropped.
  auto waiting = std::make_shared<WaitingParameter>();
  waiting->SetParameter(parameter);
  application->ChooseFileThen(*module, true, m_extension, m_fileName, [waiting](const std::string& name) {
    if (generic_parameter* chosenFor = waiting->GetParameter()) chosenFor->SetValueText(name);
  }, {});
}

void CMyBrowseButton::DrawItem(platform::ui::DrawItemInfo& item) {
  const std::shared_ptr<platform::gfx::Bitmap> face = widget_art::GetBitmap(widget_art::kBrowseButtonImage);
  if (face == nullptr) return;
  platform::gfx::Dc memory;
  memory.SelectObject(face);
  item.dc.BitBlt(0, 0, face->Width(), face->Height(), memory, 0, 0);
  memory.SelectObject(std::shared_ptr<platform::gfx::Bitmap>());
}
