/*
 * Puts a "Slider" document module into a container and, on request, builds its engine half on the
 * bench. BuildEngine comes before the two senders and Run, which use the engine and out pointers
 * that it sets. RunRefreshes then carries the engine's queued reports back to the document half.
 */
#include "slider_patch.h"

#include <bit>
#include <stdexcept>

#include "engine/ov_audio_master.h"
#include "engine/value_stamp.h"

namespace slider_test {

SliderPatch::SliderPatch(engine_test::BenchConfig config) : bench(config), document(bench.GetMaster()) {
  container = panel_test::DocumentContainer(document);
  slider = &panel_test::AddDocumentModule<Ctl_Slider>(*container, "Slider");
}

ug_slider& SliderPatch::BuildEngine() {
  std::unique_ptr<ug_base> made = slider->CreateEngineObject();
  engine = dynamic_cast<ug_slider*>(made.get());
  if (engine == nullptr) throw std::logic_error("\"Slider\" does not make a ug_slider");
  // The bench owns the engine from here on, and the plain pointer stays valid because only the
  // ownership moves.
  bench.GetRoot().AddChild(std::move(made), 0);
  engine->ApplyDocumentValues();
  out = &bench.Capture(*engine, "Signal Out");
  return *engine;
}

void SliderPatch::SendNormalisedAt(sample_clock time, float normalised) {
  // As the container relays a controller: stamped as it is sent.
  ug_event* event = bench.GetMaster().NewEvent(time, UET_CONTROLLER, 7, std::bit_cast<int>(normalised));
  event->stamp = NextValueStamp();
  engine->AddEvent(event, true);
}

void SliderPatch::SendProgramChangeAt(sample_clock time, int program) {
  engine->AddEvent(bench.GetMaster().NewEvent(time, UET_PROG_CHANGE, program), true);
}

void SliderPatch::RunRefreshes() {
  std::vector<Refreshable*>& queued = bench.GetApplication().refreshes;
  for (Refreshable* item : queued) {
    // Cleared first, so the item no longer counts as queued while it refreshes.
    item->ClearRefreshQueued();
    item->Refresh();
  }
  queued.clear();
}

}  // namespace slider_test
