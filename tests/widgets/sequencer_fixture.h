// The sequencers' panels as the editor shows them: sequencer modules in a container of a fake
// document, whose panel view (with the built-in default skin's background) the plug-in's visual
// factory fills, on a window of the headless screen.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "gui/panel_fixtures.h"
#include "platform/ui/headless.h"
#include "skins/gamma.h"
#include "widgets/ctl_step_seq.h"
#include "widgets/widget_visual_factory.h"

namespace widgets_test {

class SequencerFixture : public ::testing::Test, public gui_test::BasicPanelFixture<WidgetVisualFactory> {
 protected:
  SequencerFixture() : BasicPanelFixture({500, 170}) { BuildGammaTable(); }

  // A sequencer of the container, its panel stored at the corner.
  template <class Sequencer>
  Sequencer& Add(Point corner = {4, 4}) {
    auto made = std::make_unique<Sequencer>();
    Sequencer& sequencer = *made;
    sequencer.SetViewRect(view_kind::kPanel, {corner.x, corner.y, corner.x + 1, corner.y + 1});
    container.AddChild(std::move(made));
    return sequencer;
  }
  // The panel view opened (built again after a close), then the sequencer's panel on it.
  ctl_step_seq& PanelOf(CDocOb& sequencer) {
    if (!root.IsOpen()) {
      OpenPanel();
      screen.Pump();
    }
    for (CVisualOb* child : gui_test::ChildrenOf(*root.children.front())) {
      if (auto* panel = dynamic_cast<ctl_step_seq*>(child); panel != nullptr && panel->GetDocOb() == &sequencer) return *panel;
    }
    throw std::logic_error("no panel of the sequencer");
  }
  // The middle of a window clicked, and the screen pumped.
  void Click(const platform::ui::Window& w) {
    screen.Click(w);
    screen.Pump();
  }
};

}  // namespace widgets_test
