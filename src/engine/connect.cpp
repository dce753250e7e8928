// Making connections: redirect targets, summing multi-inputs and the adder that a single input
// gets with its second source; and the moving of a dissolved wall's connections.
#include <algorithm>
#include <stdexcept>

#include "engine/connector.h"
#include "engine/engine_container.h"
#include "engine/input_array.h"
#include "engine/ug_base.h"
#include "engine/uplug.h"

namespace {

// Redirects form chains of a few plugs; a longer one can only be a loop that bad wiring made.
constexpr int kMaxRedirects = 1000;

UPlug& FollowRedirects(UPlug& plug) {
  UPlug* at = &plug;
  for (int step = 0; at->GetRedirectTarget() != nullptr; ++step) {
    if (step == kMaxRedirects) throw std::logic_error("plug redirect targets form a loop");
    at = at->GetRedirectTarget();
  }
  return *at;
}

// The output of the adder that a single input which already has a source takes from now on,
// both sources going into it; null when the destination's container has no adder for the type.
UPlug* InsertAdderBefore(UPlug& destination, UPlug& source) {
  connector* old = destination.GetConnectors().front();
  UPlug& old_source = old->GetSource();
  EngineContainer* container = destination.GetOwner().GetParent();
  ug_base* adder = container != nullptr ? container->InsertAdder(old_source.GetDatatype()) : nullptr;
  UPlug* adder_in = adder != nullptr ? adder->GetPlugByName("In") : nullptr;
  UPlug* adder_out = adder != nullptr ? adder->GetPlugByName("Out") : nullptr;
  if (adder_in == nullptr || adder_out == nullptr) return nullptr;
  delete old;
  ug_base::Connect(source, *adder_in);
  ug_base::Connect(old_source, *adder_in);
  // Later sources for the input go straight into the adder.
  destination.SetRedirectTarget(adder_in);
  return adder_out;
}

}  // namespace

void ug_base::Connect(UPlug& source_plug, UPlug& destination_plug) {
  UPlug* source = &FollowRedirects(source_plug);
  UPlug& destination = FollowRedirects(destination_plug);
  if (destination.HasFlag(plug_flags::kMultiInput)) {
    new connector(*source, destination);  // owned by the two plugs
    if (auto* inputs = static_cast<BaseInputArray*>(destination.GetValuePtr())) inputs->AddInput(*source);
  } else {
    if (destination.HasConnectors()) {
      // Without an adder a second source is a second connection (values that the last change
      // sets; the document lets only audio and MIDI inputs take several lines).
      if (UPlug* adder_out = InsertAdderBefore(destination, *source)) source = adder_out;
    }
    new connector(*source, destination);
    destination.FillFromSource(*source);
  }
  if (destination.GetDatatype() != PT_MIDI && destination.GetDirection() != DR_PARAMETER) {
    source->SetStateOnly(std::max(source->GetState(), ST_STATIC));
  }
}

void UPlug::RewireToRedirectTarget() {
  if (redirect_ == nullptr) return;
  while (!connectors_.empty()) {
    connector* first = connectors_.front();
    UPlug& source = first->GetSource();
    UPlug& destination = first->GetDestination();
    delete first;
    if (&destination == this) {
      ug_base::Connect(source, *redirect_);
    } else {
      ug_base::Connect(*redirect_, destination);
    }
  }
}
