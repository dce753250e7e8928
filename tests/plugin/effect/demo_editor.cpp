#include "plugin/effect/demo_editor.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>

#include "app/doc_base.h"
#include "document/container.h"
#include "modules/ui/ctl_slider.h"
#include "platform/ui/headless.h"
#include "plugin/ov_vst_editor.h"
#include "plugin/ov_vst_view.h"
#include "widgets/bitmap_control.h"

namespace effect_test {
namespace {

std::array<std::atomic<int>, 16> g_automations{};

VstIntPtr Host(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr, void*, float) {
  if (opcode == audioMasterAutomate && index >= 0 && static_cast<std::size_t>(index) < g_automations.size()) {
    ++g_automations[static_cast<std::size_t>(index)];
  }
  return opcode == audioMasterVersion ? 2400 : 0;
}

}  // namespace

void QueuedPointer::Poll(platform::ui::Screen& screen) {
  const Point origin = screen.Origin();
  for (const Event& event : events_) {
    if (event.kind == kMove) {
      screen.MouseMove({origin.x + event.at.x, origin.y + event.at.y});
    } else {
      screen.MouseButtonEvent(platform::ui::MouseButton::left, event.kind == kDown);
    }
  }
  events_.clear();
}

CUG* ModuleOf(ov_vst_editor& editor, const char* title) {
  auto* main = dynamic_cast<CContainer*>(editor.GetView().GetDocOb());
  if (main == nullptr) return nullptr;
  for (CUG* module : main->Modules()) {
    if (module->GetName() == title) return module;
  }
  return nullptr;
}

Ctl_Slider* SliderOf(ov_vst_editor& editor, const char* title) { return dynamic_cast<Ctl_Slider*>(ModuleOf(editor, title)); }

CMyBmpCtrl& AddKnob(ov_vst_editor& editor, Ctl_Slider& slider, Point topLeft) {
  auto* knob = new CMyBmpCtrl("knob_med", new control_mapper_bmc_param(&slider));
  CVisualOb& panel = *editor.GetView().GetContent();
  panel.AddChild(knob, true);
  knob->SetRect({topLeft.x, topLeft.y, topLeft.x + 1, topLeft.y + 1});
  knob->Open();
  const Point size = knob->GetPreferredSize();
  knob->SetRect({topLeft.x, topLeft.y, topLeft.x + size.x, topLeft.y + size.y});
  return *knob;
}

Point BelowCentre(CMyBmpCtrl& knob) {
  const Rect r = knob.GetRectInWindow();
  return {static_cast<std::int32_t>(r.left + r.Width() / 2), static_cast<std::int32_t>(r.top + r.Height() / 2 + 5)};
}

DemoEffect::DemoEffect(VstInt32 blockSize, bool headless) : block_(blockSize) {
  if (headless) ov_vst_editor::SetBackendMaker([this](unsigned long, int, int, platform::gfx::Point* origin, std::string*) {
    *origin = platform::ui::kHeadlessOrigin;
    auto backend = std::make_unique<QueuedPointer>();
    pointer_ = backend.get();
    return backend;
  });
  effect_ = std::make_unique<OvVst>(Host, made_);
  made_ = !made_;
  if (!made_) return;
  AEffect* e = Record();
  e->dispatcher(e, effSetSampleRate, 0, 0, nullptr, 48000.0f);
  Dispatch(effSetBlockSize, block_);
  Dispatch(effMainsChanged, 1);
  samples_.assign(static_cast<std::size_t>(e->numOutputs), std::vector<float>(static_cast<std::size_t>(block_)));
  for (auto& channel : samples_) outputs_.push_back(channel.data());
}

DemoEffect::~DemoEffect() {
  if (made_) {
    Dispatch(effEditClose);
    Dispatch(effMainsChanged, 0);
  }
  effect_.reset();
  ov_vst_editor::SetBackendMaker({});
}

VstIntPtr DemoEffect::Dispatch(VstInt32 opcode, VstIntPtr value, void* ptr) {
  AEffect* e = Record();
  return e->dispatcher(e, opcode, 0, value, ptr, 0.0f);
}

void DemoEffect::Run(int blocks) {
  AEffect* e = Record();
  for (int i = 0; i < blocks; ++i) e->processReplacing(e, nullptr, outputs_.data(), block_);
}

bool DemoEffect::OpenEditor(unsigned long parent) {
  return Dispatch(effEditOpen, 0, reinterpret_cast<void*>(parent)) == 1;
}

ov_vst_editor& DemoEffect::Editor() const { return static_cast<ov_vst_editor&>(*effect_->getEditor()); }

void DemoEffect::DragDown(Point from, int steps) {
  Pointer().Move(from);
  Pointer().Button(true);
  Dispatch(effEditIdle);
  const int step = steps < 0 ? -1 : 1;
  for (int i = 1; i <= std::abs(steps); ++i) {
    Pointer().Move({from.x, from.y + i * step});
    Dispatch(effEditIdle);
  }
  Pointer().Button(false);
  Dispatch(effEditIdle);
}

int DemoEffect::Automations(VstInt32 index) {
  return index >= 0 && static_cast<std::size_t>(index) < g_automations.size()
             ? g_automations[static_cast<std::size_t>(index)].load()
             : 0;
}

}  // namespace effect_test
