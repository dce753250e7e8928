// Reads a container holding the panel's objects (control objects and groups of them, paged
// groups, sub panels) from hostile bytes at a version taken from the input, loads and upgrades
// it, builds its panel on a headless screen with the plug-in's widgets, shows every page of each
// paged group (the first few of a long list, and the last), deletes the groups and closes the
// panel. Every outcome but an archive error is a finding.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

#include "document/container.h"
#include "document/document_fakes.h"
#include "document/document_version.h"
#include "gui/panel_fixtures.h"
#include "modules/ui/control_group_ob.h"
#include "modules/ui/ctab_box.h"
#include "skins/gamma.h"
#include "widgets/widget_visual_factory.h"

namespace {

// Pages shown of one group: the first ones, then the last.
constexpr int kFirstPages = 4;

void ShowEveryPage(CTabBox& group, platform::ui::HeadlessScreen& screen) {
  FeatureInfo info;
  if (!group.GetFeature(0, info)) return;
  auto* page = dynamic_cast<variable<short, ExtraData_enum>*>(info.feature);
  if (page == nullptr) return;
  const int pages = static_cast<int>(group.GetPageNames().size());
  for (int shown = 0; shown < pages; shown = shown + 1 < kFirstPages ? shown + 1 : std::max(shown + 1, pages - 1)) {
    page->SetValue(static_cast<short>(shown));
    screen.Get().PaintAll();
  }
}

// The groups among the children, which their own deletion changes.
std::vector<CDocOb*> Groups(const CContainer& container) {
  std::vector<CDocOb*> groups;
  for (const std::unique_ptr<CDocOb>& child : container.GetChildren()) {
    if (dynamic_cast<CTabBox*>(child.get()) != nullptr || dynamic_cast<control_group_ob*>(child.get()) != nullptr) {
      groups.push_back(child.get());
    }
  }
  return groups;
}

void Exercise(CContainer& container, int version) {
  document_test::FakeDocument document;
  container.SetDocument(&document);
  container.OnLoaded();
  if (version < kCurrentDocumentVersion) container.UpgradeFromVersion(version);

  platform::ui::HeadlessScreen screen{320, 240};
  gui_test::PanelRoot root;
  root.root = &screen.Root();
  root.SetDocOb(&container);
  root.SetRect({0, 0, 320, 240});
  root.SetFlag(visual_flags::kNoScrollDecorator, true);
  container.BuildWindow(&root);
  for (CVisualOb* view : root.children) view->SetRect({0, 0, 320, 240});
  root.Open();
  screen.Get().PaintAll();
  for (CDocOb* group : Groups(container)) {
    if (auto* paged = dynamic_cast<CTabBox*>(group)) ShowEveryPage(*paged, screen);
  }
  for (CDocOb* group : Groups(container)) group->Delete();
  screen.Get().PaintAll();
  root.Close();
  root.DeleteChildren();
  root.SetDocOb(nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The gates of the objects' forms and of the plugs and modules they hold.
  static constexpr int kVersions[] = {36, 37, 59, 67, 68, 79, 95162, kCurrentDocumentVersion};
  static WidgetVisualFactory factory;
  static const bool ready = [] {
    BuildGammaTable();
    SetDocumentVisualFactory(&factory);
    return true;
  }();
  (void)ready;
  if (size < 1) return 0;
  const int version = kVersions[data[0] % std::size(kVersions)];
  std::unique_ptr<CContainer> container;
  {
    const DocumentVersionScope scope(version);
    platform::archive::Archive ar = platform::archive::Archive::Loading(std::span(data + 1, size - 1));
    try {
      container = ar.ReadOwned<CContainer>();
    } catch (const platform::archive::ArchiveException&) {
      return 0;
    }
  }
  if (container != nullptr) Exercise(*container, version);
  return 0;
}
