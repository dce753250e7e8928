// The panel half of "GenProg": its catalogue rows and records, what it makes of the Clone as the
// engine is built, how it lends its spectra and answers the engine, and what it paints and
// clicks do.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/plug.h"
#include "genprog_rig.h"
#include "modules/analysis/genprog_paint.h"
#include "modules/ui/bench_document.h"
#include "modules/ui/panel_screens.h"
#include "platform/archive/archive.h"
#include "platform/gfx/dc.h"
#include "platform/os/messages.h"
#include "platform/os/random.h"
#include "registry/class_record_catalogue.h"
#include "registry/module_registry.h"
#include "skins/skin_manager.h"
#include "support/golden.h"

namespace genprog_test {
namespace {

using platform::gfx::Bitmap;
using platform::gfx::Dc;

constexpr double kPanelRate = 44100.0;

TEST(GenProgRecords, TheCatalogueRowsMakeBothHalvesAndThePanelStoresAsAControl) {
  const struct {
    const char* type;
    const char* document_class;
    std::size_t plugs;
    const char* last_plug;
  } cases[] = {{"GenProg", "Ctl_GenProg", 3, "Mode"}, {"GenProg Trigger", "CUG", 2, "MIDI Out(Clone)"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    Module_Info* type = ModuleRegistry::Instance().GetModuleInfo(c.type);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(CDocOb::CreateByName(c.type)->GetRuntimeClass().Name(), c.document_class);
    ASSERT_EQ(type->GetPlugDeclarations().size(), c.plugs);
    EXPECT_EQ(type->GetPlugDeclarations().back().GetName(), c.last_plug);
  }
  EXPECT_NE(dynamic_cast<ug_genprog*>(ModuleRegistry::Instance().GetModuleInfo("GenProg")->CreateEngineObject().get()), nullptr);
  EXPECT_NE(dynamic_cast<ug_genprog_trigger*>(
                ModuleRegistry::Instance().GetModuleInfo("GenProg Trigger")->CreateEngineObject().get()),
            nullptr);
  // Only mismatches that name Ctl_GenProg count here; those of other classes do not fail this
  // test.
  for (const std::string& mismatch : ClassRecordMismatches()) EXPECT_EQ(mismatch.find("Ctl_GenProg"), std::string::npos) << mismatch;

  Module_Info* type = ModuleRegistry::Instance().GetModuleInfo("GenProg");
  Ctl_GenProg panel(type);
  CControl control(type);
  // Only the plain control is told to be an integer. The panel gets no such call, so equal bytes
  // below mean that it stores what an integer control stores without being set up.
  control.SetDatatype(CControl::kInteger);
  // The cast gives both list entries one pointer type, which the braced list needs. Both objects
  // then get the same hint and value, so a difference in the bytes can only come from their
  // classes.
  for (CControl* stored : {static_cast<CControl*>(&panel), &control}) {
    stored->SetHint("a hint");
    stored->SetPatchIntValue(-1, 7);
  }
  platform::archive::Archive a = platform::archive::Archive::Storing();
  panel.Serialize(a);
  platform::archive::Archive b = platform::archive::Archive::Storing();
  control.Serialize(b);
  EXPECT_EQ(a.TakeBytes(), b.TakeBytes());
}

// A panel with a module on "Clone" in a document container, its engine half made by it.
struct PanelDocument {
  // Mode "0" is the one that breeds a population, "1" only compares; the text has to be set before
  // CreateEngineObject for the choice to count.
  explicit PanelDocument(const char* mode = "0") { panel.GetPlug("Mode")->SetValueText(mode); }

  // The order of the members matters: each is built from the one before it and they are destroyed
  // in reverse. The panel is only a reference to a module inside the container, so it must not be
  // used once the container is gone.
  engine_test::FakeApplication application;
  OvAudioMaster master{application};
  panel_test::BenchDocument document{master};
  std::unique_ptr<CContainer> container = panel_test::DocumentContainer(document);
  Ctl_GenProg& panel = panel_test::AddDocumentModule<Ctl_GenProg>(*container, "GenProg");
};

TEST(GenProgPanel, WithoutALineOnCloneShowsTheMessageAndMakesNoEngineObject) {
  // Captured messages outlast a single test, so they are cleared first and the counts below start
  // from 0.
  platform::os::ClearCapturedMessages();
  PanelDocument patch;
  EXPECT_EQ(patch.panel.CreateEngineObject(), nullptr);
  ASSERT_EQ(platform::os::CapturedMessages().size(), 1u);
  EXPECT_EQ(platform::os::CapturedMessages()[0].text, "GenProg needs a synth connected to 'Clone' input");
  EXPECT_EQ(patch.panel.GetEngineObject(), nullptr);
  // A disabled panel makes none and says nothing.
  patch.panel.ToggleDisabled();
  EXPECT_EQ(patch.panel.CreateEngineObject(), nullptr);
  EXPECT_EQ(platform::os::CapturedMessages().size(), 1u);
}

TEST(GenProgPanel, SearchesOverTheCloneContainersControlsInProgramModeOnly) {
  for (const char* mode : {"0", "1"}) {
    SCOPED_TRACE(mode);
    PanelDocument patch(mode);
    auto& synth = panel_test::AddDocumentModule<CContainer>(*patch.container, "Container");
    auto& slider = panel_test::AddDocumentModule<CControl>(synth, "Slider");
    // A line to the inner "Spare" plug gives the container an output of its own, which FindPlug
    // then finds as its first audio output.
    ASSERT_NE(synth.Connect(slider.GetPlug("Signal Out"), synth.GetIOModule()->GetPlug("Spare")), nullptr);
    CPlug2* out = synth.FindPlug(DR_OUT, PT_AUDIO, 0);
    ASSERT_NE(out, nullptr);
    ASSERT_NE(patch.container->Connect(out, patch.panel.GetPlug("Clone")), nullptr);
    // -1 lies outside the 0 to 10 V that the search draws from, so in Program mode a value within
    // that range shows that the slider was really written. In Compare mode the text must stay as
    // it was.
    slider.SetValueText("-1");
    const std::string before = slider.GetValueText();
    const std::unique_ptr<ug_base> engine = patch.panel.CreateEngineObject();
    ASSERT_NE(dynamic_cast<ug_genprog*>(engine.get()), nullptr);
    const GenProgSearch* search = patch.panel.GetSearch();
    if (std::string(mode) == "1") {
      EXPECT_EQ(search, nullptr);
      EXPECT_EQ(slider.GetValueText(), before);
    } else {
      ASSERT_NE(search, nullptr);
      ASSERT_EQ(search->GetParameterCount(), 1);
      // The parameter is the very slider inside the container, not a copy, so trying a member of
      // the population moves the control in the document.
      EXPECT_EQ(search->GetArray(0).GetParameter(), &slider);
      // Member 0 is on trial: the slider holds its value, somewhere in 0 to 10 V.
      const double value = std::stod(slider.GetValueText());
      // The slider's value comes back through its text, so it is compared with a tolerance rather
      // than exactly.
      EXPECT_NEAR(value, search->GetArray(0).GetFloatValue(0), 0.01);
      EXPECT_GE(value, 0.0);
      EXPECT_LE(value, 10.0);
    }
    // The engine build's order: the panel lets go before its engine object goes.
    patch.panel.ClearEngineObject();
    EXPECT_EQ(patch.panel.GetSearch(), nullptr) << "the population lives as long as the engine object";
  }
}

TEST(GenProgPanel, ScoresOncePerPublishedRecordingAndTakesItsSpectraBack) {
  GenProgRig rig({.original = NoteTone(1000.0, 0.5, kPanelRate), .clone = NoteTone(1500.0, 0.5, kPanelRate)});
  // Time for both recordings, first the Original's and then the Clone's, each with a block to
  // spare.
  rig.Run(kRecording + kBlock + kRecording + kBlock);
  rig.RunRefreshes();
  const GenProgSearch& search = *rig.panel->GetSearch();
  // A perfect match scores 0 and anything else less, so tones of 1000 and 1500 Hz must give a
  // negative fitness.
  EXPECT_LT(search.GetFitness(0), 0.0f);
  EXPECT_EQ(search.GetScanCorner(), (Point{3, 0}));
  // The scan corner moves when a recording is scored. A second Refresh without a new recording
  // must leave it where it is, or one recording would count for two members.
  rig.panel->Refresh();
  EXPECT_EQ(search.GetScanCorner(), (Point{3, 0})) << "nothing new to score";

  // The population goes with this call, so the reference "search" must not be read after it. The
  // rig's engine half runs on, but it may no longer write to the panel's spectra: the kept level
  // and the count of recordings must stay as they are.
  rig.panel->ClearEngineObject();
  const float kept = rig.panel->GetSpectra().Test(5, 171);
  rig.RunRefreshes();
  rig.Run(kRecording + 4 * kBlock);
  EXPECT_EQ(rig.panel->GetSpectra().Test(5, 171), kept);
  EXPECT_EQ(rig.panel->GetSpectra().clone_recordings.load(), 1);
}

// The size to paint and the size of the bitmap are separate, so a test can look for pixels outside
// the panel's area. Pixels that nothing paints read 0.
std::shared_ptr<Bitmap> Painted(const Ctl_GenProg& panel, Point size, Point bitmap = {128, 100}) {
  auto canvas = Bitmap::Create(bitmap.x, bitmap.y);
  Dc dc;
  dc.SelectObject(canvas);
  panel.Paint(dc, size, &SkinManager::BuiltInSkin());
  return canvas;
}

// Frame i holds (i + 1) / 100 in every band.
void FillRising(GenProgSpectra& spectra, bool original) {
  // Rising levels give each frame a shade of its own: frame 19 holds 0.20, and 0.20 x 255 = 51, or
  // 0x33 in a pixel.
  for (int frame = 0; frame < GenProgSpectra::kFrames; ++frame) {
    for (int band = 0; band < GenProgSpectra::kBands; ++band) {
      const float value = (frame + 1) / 100.0f;
      if (original) {
        spectra.SetOriginal(frame, band, value);
      } else {
        spectra.SetTest(frame, band, value);
      }
    }
  }
}

// The pixel reads as 0xRRGGBB, so 0x00FF00 is pure green.
struct PixelCase {
  int x;
  int y;
  std::uint32_t pixel;
};

void ExpectPixels(const Bitmap& canvas, std::initializer_list<PixelCase> cases) {
  for (const PixelCase& c : cases) {
    EXPECT_EQ(canvas.Pixel(c.x, c.y), c.pixel) << "(" << c.x << ", " << c.y << ")";
  }
}

// The panel starts in mode 1, the Clone's spectra. Each click at (95, 50) moves on by one: 2 shows
// the Original, 3 the error between them and 0 the population, so the order of the steps below
// matters.
TEST(GenProgPaint, SpectraAndTheirErrorFromTestArrays) {
  PanelDocument patch;
  FillRising(patch.panel.GetSpectra(), false);
  // Frame 19 at x = 20: g = 51, band row 40; the selected band's line passes (62, 50).
  ExpectPixels(*Painted(patch.panel, {128, 100}), {{20, 40, 0x33280A}, {62, 50, 0x00FF00}, {0, 40, 0}});
  patch.panel.OnLButtonDown({95, 50});
  ASSERT_EQ(patch.panel.GetDisplayMode(), 2);
  ExpectPixels(*Painted(patch.panel, {128, 100}), {{20, 40, 0}});  // the Original is still empty
  // The error of frame 19 lies at x = 128 x 19 / 100 = 24, its line at 100 - 51.
  patch.panel.OnLButtonDown({95, 50});
  // The Original holds only zeros, so the error of frame 19 is the Clone's own 0.20, again shade
  // 51.
  ExpectPixels(*Painted(patch.panel, {128, 100}), {{24, 40, 0x333300}, {24, 49, 0x00FF00}});
  // Without a population (no engine object, or "Compare"), only the labels.
  patch.panel.OnLButtonDown({95, 50});
  ASSERT_EQ(patch.panel.GetDisplayMode(), 0);
  const auto labels = Painted(patch.panel, {128, 100});
  // The labels lie outside these 88 by 80 pixels, so the place of the population must be black.
  for (int y = 0; y < 80; ++y) {
    for (int x = 0; x < 88; ++x) ASSERT_EQ(labels->Pixel(x, y), 0u) << x << ", " << y;
  }
}

// The pixels checked fit cells of 4 by 4 from (10, 10) on, ten to a row. Member 5 therefore begins
// at x = 10 + 5 x 4 = 30 and covers (31, 11), and member 99 ends at (49, 49).
TEST(GenProgPaint, ThePopulationUnderItsTrack) {
  auto canvas = Bitmap::Create(130, 100);
  Dc dc;
  dc.SelectObject(canvas);
  std::vector<float> fitness(100, -10000.0f);
  fitness[5] = 0.0f;
  // The last argument is the member under test. Its cell gets a colour of its own instead of the
  // one for its fitness.
  PaintGenProgPopulation(dc, fitness, 0);
  ExpectPixels(*canvas, {{11, 11, 0x095AFF},  // under test
                         {15, 11, 0xB0021D},  // entry 0
                         {31, 11, 0x22FE4E},  // a perfect match: entry 99
                         {13, 13, 0x095AFF},
                         {49, 49, 0xB0021D},
                         {50, 50, 0},
                         {128, 2, 0x6464FF},
                         {120, 2, 0x6464FF},
                         {119, 2, 0},
                         {109, 2, 0},
                         {9, 2, 0},
                         {0, 2, 0x6464FF}});
}

// Indices 49 and 50 are neighbours in the middle of the scale, so their nearly equal yellows show
// that the two halves of the run join without a jump.
TEST(GenProgPaint, ColoursRunFromRedThroughYellowToGreen) {
  const struct {
    int index;
    std::uint32_t pixel;
  } colours[] = {{0, 0xB0021D}, {49, 0xF2E51C}, {50, 0xF4EA1C}, {99, 0x22FE4E}};
  for (const auto& c : colours) EXPECT_EQ(platform::gfx::PixelOf(GenProgColour(c.index)), c.pixel) << c.index;
  const struct {
    float fitness;
    int index;
  } fitness[] = {{-10000.0f, 0}, {-0.2f, 0}, {-0.1f, 0}, {-0.05f, 30}, {-0.02f, 69}, {-0.01f, 99},
                 {-0.001f, 99}, {0.0f, 99}, {-0.0f, 99}, {0.5f, 0}, {-std::numeric_limits<float>::infinity(), 0},
                 {std::numeric_limits<float>::quiet_NaN(), 0}};
  // The indices fit floor(100 x log10(0.1 / -fitness)), held to 0 to 99. For -0.05 that is 100 x
  // log10(2) = 30.1, so 30; -0.01 gives 100 and is held to 99. Zero of either sign is the best
  // entry, while positive, infinite and NaN fitness fall to entry 0.
  for (const auto& c : fitness) EXPECT_EQ(GenProgColourIndex(c.fitness), c.index) << c.fitness;
}

// Up to x = 90 a click picks the band y x 256 / 100, held to 0 to 255, so y = 50 gives 128. At x =
// 95 and beyond it moves to the next mode, with 3 going back to 0. A click at (95, 95) lies below
// the mode area and changes neither, yet it still repaints.
TEST(GenProgPanel, ClicksSelectABandOrTheNextModeAndRepaint) {
  PanelDocument patch;
  struct Repaints : Notifiable {
    void OnNotify(Notifier*, int code, void*) override { count += code == notify_code::kProgramDisplay ? 1 : 0; }
    int count = 0;
  } repaints;
  // The cast picks the listener list of CDocOb, and RemoveListener below has to name the same one.
  static_cast<CDocOb&>(patch.panel).AddListener(&repaints);
  const struct {
    Point at;
    int band;
    int mode;
  } clicks[] = {
      {{40, 50}, 128, 1}, {{95, 50}, 128, 2}, {{95, 95}, 128, 2}, {{90, 0}, 0, 2},
      {{40, 500}, 255, 2},  // a drag held outside the panel
      {{-3, -40}, 0, 2},    {{95, 90}, 0, 3}, {{100, 10}, 0, 0}, {{127, 5}, 0, 1},
  };
  int count = 0;
  for (const auto& c : clicks) {
    patch.panel.OnLButtonDown(c.at);
    EXPECT_EQ(patch.panel.GetSelectedBand(), c.band) << c.at.x << ", " << c.at.y;
    EXPECT_EQ(patch.panel.GetDisplayMode(), c.mode) << c.at.x << ", " << c.at.y;
    EXPECT_EQ(repaints.count, ++count);
  }
  // The listener is declared after the panel and so destroyed before it; it must be off the list
  // by then.
  static_cast<CDocOb&>(patch.panel).RemoveListener(&repaints);
}

// The editor's window paints what the panel paints, with its skin, and hands its clicks on.
TEST(GenProgPanel, ItsWindowPaintsThePanelAndTakesItsClicks) {
  PanelDocument patch;
  // Filled spectra make the comparison mean something, as an empty panel would show hardly more
  // than its labels.
  FillRising(patch.panel.GetSpectra(), false);
  panel_test::OwnerDrawnScreen screen(patch.panel, {0, 0, 128, 100});
  const auto shot = screen.Shot();
  const auto painted = Painted(patch.panel, {128, 100});
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 128; ++x) ASSERT_EQ(shot->Pixel(x, y), painted->Pixel(x, y)) << x << ", " << y;
  }
  // The cast reaches the window's form of the call, which takes the window and flags too. Going
  // from mode 1 to 2 shows that it arrives at the panel's own handler.
  static_cast<hasOwnerDrawn&>(patch.panel).OnLButtonDown(*screen.window, 0, {95, 50});
  EXPECT_EQ(patch.panel.GetDisplayMode(), 2);
}

TEST(GenProgPaint, StaysWithinItsAreaAtAnySize) {
  PanelDocument patch;
  FillRising(patch.panel.GetSpectra(), false);
  // Sizes with no width or height must paint nothing at all, not even a line or a label.
  for (const Point size : {Point{0, 0}, Point{1, 1}, Point{60, 0}, Point{40, 30}}) {
    SCOPED_TRACE(std::to_string(size.x) + " x " + std::to_string(size.y));
    const auto canvas = Painted(patch.panel, size);
    for (int y = 0; y < 100; ++y) {
      for (int x = 0; x < 128; ++x) {
        if (x >= size.x || y >= size.y) {
          ASSERT_EQ(canvas->Pixel(x, y), 0u) << x << ", " << y;
        }
      }
    }
  }
  // As wide as a window gets, the picture is that of its usual size, but for the labels that
  // run past its right edge.
  const auto wide = Painted(patch.panel, {32767, 100}, {32767, 100});
  const auto usual = Painted(patch.panel, {128, 100});
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 32767; ++x) {
      // These 12 columns hold the ends of the labels, which the usual picture cuts off at its
      // edge. From x = 140 on the wide one must be black.
      if (x >= 128 && x < 140) continue;
      ASSERT_EQ(wide->Pixel(x, y), x < 128 ? usual->Pixel(x, y) : 0u) << x << ", " << y;
    }
  }
  // The caller's clip comes back.
  auto canvas = Bitmap::Create(128, 100);
  Dc dc;
  dc.SelectObject(canvas);
  // A clip smaller than the panel is set first, so a Paint that merely removed the clip at its end
  // would be noticed.
  dc.IntersectClipRect(10, 10, 50, 50);
  const platform::gfx::Region before = dc.GetClipRegion();
  patch.panel.Paint(dc, {128, 100}, &SkinManager::BuiltInSkin());
  EXPECT_EQ(dc.GetClipRegion().Rects(), before.Rects());
}

TEST(GenProgPaint, EachModeOfARecordedPair) {
  // The seed has to come before the rig, so that all random numbers drawn from there on, and with
  // them the pictures, repeat.
  platform::os::Srand(1);
  GenProgRig rig({.original = NoteTone(1000.0, 0.5, kPanelRate), .clone = NoteTone(1500.0, 0.5, kPanelRate)});
  rig.Run(2 * (kRecording + kBlock));
  rig.RunRefreshes();
  // Row 57 gives 57 x 256 / 100 = 145.9, so band 145; at x = 40 the click leaves the mode alone.
  rig.panel->OnLButtonDown({40, 57});  // band 145, which the Clone's tone fills
  for (int shot = 0; shot < Ctl_GenProg::kModes; ++shot) {
    // The click comes before the shot, so the modes appear as 2, 3, 0 and 1. The golden picture is
    // named after the mode and not after the turn of the loop.
    rig.panel->OnLButtonDown({95, 50});
    const int mode = rig.panel->GetDisplayMode();
    EXPECT_TRUE(gfx_test::MatchesGolden(*Painted(*rig.panel, {128, 100}), "panel_genprog_" + std::to_string(mode)));
  }
}

}  // namespace
}  // namespace genprog_test
