/*
 * Carries monitor lines from the audio thread to the panel through a ring of fixed slots. AddLine
 * fills a slot and asks the engine for an update; Refresh empties the ring into local strings,
 * which ShowLine then adds to shown_ or obeys. The engine object is given the panel pointer at
 * creation and loses it before it is cleared.
 */
#include "modules/ui/ctl_tty.h"

#include <algorithm>
#include <vector>

#include "modules/signal/ug_monitor.h"
#include "platform/gfx/dc.h"
#include "registry/module_class_binding.h"
#include "skins/skin_text_style.h"

const platform::archive::ClassRecord Ctl_tty::kClassRecord =
    platform::archive::ClassRecord::For<Ctl_tty>("Ctl_tty", 1);

OV_DOCUMENT_CLASS(Ctl_tty);

namespace {

constexpr int kLineHeight = 12;

}  // namespace

Ctl_tty::Ctl_tty(Module_Info* type)
    : Ctl_SelfDrawing(type), pending_(std::make_unique<std::array<Slot, kPendingLines>>()) {
  SetDatatype(kInteger);
}

std::unique_ptr<ug_base> Ctl_tty::CreateEngineObject() {
  std::unique_ptr<ug_base> object = Ctl_SelfDrawing::CreateEngineObject();
  SetPanelOf(object.get(), this);
  return object;
}

void Ctl_tty::ClearEngineObject() {
  // Done while the engine object can still be reached, so that it keeps no pointer to this panel.
  SetPanelOf(GetEngineObject(), nullptr);
  Ctl_SelfDrawing::ClearEngineObject();
}

void Ctl_tty::SetPanelOf(ug_base* engine, MidiMonitorPanel* panel) const {
  // The cast gives null for a null engine and for other types, so neither call is made then.
  if (auto* monitor = dynamic_cast<ug_monitor*>(engine)) monitor->SetPanel(panel);
  if (auto* monitor = dynamic_cast<ug_midi_monitor*>(engine)) monitor->SetPanel(panel);
}

void Ctl_tty::AddLine(std::string_view line) {
  {
    const std::lock_guard lock(mutex_);
    if (pending_count_ == kPendingLines) {
      // Dropping the oldest line frees the slot written next: with the start at 0 and 64 pending,
      // the start becomes 1 and (1 + 63) % 64 is slot 0.
      first_pending_ = (first_pending_ + 1) % kPendingLines;
      --pending_count_;
    }
    Slot& slot = (*pending_)[(first_pending_ + pending_count_) % kPendingLines];
    slot.length = 0;
    for (const char c : line) {
      if (c == '\n') continue;
      if (slot.length == kLineLength) break;
      slot.text[slot.length++] = c;
    }
    ++pending_count_;
  }
  if (ug_base* engine = GetEngineObject()) engine->RequestGuiUpdate();
}

void Ctl_tty::Refresh() {
  std::vector<std::string> lines;
  {
    const std::lock_guard lock(mutex_);
    // Only the copying is done under the lock, so AddLine never waits for the shown list or the
    // repaint.
    for (; pending_count_ > 0; --pending_count_) {
      const Slot& slot = (*pending_)[first_pending_];
      lines.emplace_back(slot.text.data(), slot.length);
      first_pending_ = (first_pending_ + 1) % kPendingLines;
    }
  }
  for (std::string& line : lines) ShowLine(std::move(line));
  Repaint();
}

void Ctl_tty::ShowLine(std::string line) {
  if (!line.empty() && line.front() == '<') {
    if (line == "<CLS>") shown_.clear();
    return;
  }
  shown_.push_back(std::move(line));
  // Each call adds at most one line, so one removal is enough to keep the limit.
  if (shown_.size() > kShownLines) shown_.pop_front();
}

void Ctl_tty::OnPaint(platform::ui::Window& window, platform::gfx::Dc& dc) { Paint(dc, SkinOf(window)); }

void Ctl_tty::Paint(platform::gfx::Dc& dc, const SkinInfo* skin) const {
  if (skin == nullptr) return;
  SkinTextStyle text(*skin, dc, "tty", -1);
  int y = 0;
  for (const std::string& line : shown_) {
    dc.TextOut(0, y, line);
    y += kLineHeight;
  }
  text.Restore();
}
