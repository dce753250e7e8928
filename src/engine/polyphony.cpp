// The ug_base side of voices: the polyphony walks, voice adders, and the connections of clones.
#include <stdexcept>

#include "engine/connector.h"
#include "engine/engine_container.h"
#include "engine/ug_base.h"
#include "engine/voice.h"

namespace {

template <class Step>
void Walk(ug_base& start, Step step) {
  std::vector<ug_base*> pending{&start};
  while (!pending.empty()) {
    ug_base* module = pending.back();
    pending.pop_back();
    step(*module, pending);
  }
}

// The connections that run from one of the module's plugs (as source) or into one (as
// destination).
template <class Visit>
void ForEachLink(const ug_base& module, bool as_source, Visit visit) {
  for (int p = 0; p < module.GetPlugCount(); ++p) {
    const UPlug& plug = *module.GetPlug(p);
    for (connector* link : plug.GetConnectors()) {
      if ((&link->GetSource() == &plug) == as_source) visit(*link);
    }
  }
}

}  // namespace

void ug_base::MarkVoiceDownstream() {
  Walk(*this, [](ug_base& module, std::vector<ug_base*>& next) { module.MarkVoiceDownstreamStep(next); });
}

void ug_base::MarkVoiceUpstream() {
  Walk(*this, [](ug_base& module, std::vector<ug_base*>& next) { module.MarkVoiceUpstreamStep(next); });
}

void ug_base::PropagateVoiceDownstream(int voice) {
  Walk(*this, [voice](ug_base& module, std::vector<ug_base*>& next) {
    module.PropagateVoiceDownstreamStep(voice, next);
  });
}

void ug_base::PropagateVoiceUpstream(int voice) {
  Walk(*this, [voice](ug_base& module, std::vector<ug_base*>& next) {
    module.PropagateVoiceUpstreamStep(voice, next);
  });
}

// A barrier's input is still marked; the walk stops inside it.
void ug_base::MarkVoiceDownstreamStep(std::vector<ug_base*>& next) {
  if (HasFlag(ug_flags::kVoiceDownstream) || HasFlag(ug_flags::kVoiceBarrier)) return;
  flags_ |= ug_flags::kVoiceDownstream;
  for (const auto& plug : plugs_) {
    if (!plug->IsOutput()) continue;
    for (connector* link : plug->GetConnectors()) {
      link->GetDestination().SetFlag(plug_flags::kPerVoice);
      next.push_back(&link->GetDestination().GetOwner());
    }
  }
}

void ug_base::MarkVoiceUpstreamStep(std::vector<ug_base*>& next) {
  if (!HasFlag(ug_flags::kVoiceDownstream) || HasFlag(ug_flags::kVoiceUpstream)) return;
  flags_ |= ug_flags::kVoiceUpstream;
  ForEachLink(*this, false, [&next](const connector& link) { next.push_back(&link.GetSource().GetOwner()); });
}

// A module reached by two different numbers is shared (0); 0, the same number and barriers stop
// the walk.
void ug_base::PropagateVoiceDownstreamStep(int voice, std::vector<ug_base*>& next) {
  if (voice_number_ == 0 || voice_number_ == voice || HasFlag(ug_flags::kVoiceBarrier)) return;
  voice_number_ = voice_number_ <= -1 ? voice : 0;
  ForEachLink(*this, true, [this, &next](const connector& link) {
    ug_base& destination = link.GetDestination().GetOwner();
    if (destination.GetParent() == parent_) next.push_back(&destination);
  });
}

void ug_base::PropagateVoiceUpstreamStep(int voice, std::vector<ug_base*>& next) {
  if (voice_number_ == 0 || voice_number_ == voice || HasFlag(ug_flags::kVoiceBarrier)) return;
  voice_number_ = voice_number_ <= -1 ? voice : 0;
  ForEachLink(*this, false, [&next](const connector& link) {
    if (link.GetDestination().GetDatatype() != PT_MIDI) next.push_back(&link.GetSource().GetOwner());
  });
}

void ug_base::ResolvePolyphony() {
  if (HasFlag(ug_flags::kVoiceDownstream) && HasFlag(ug_flags::kVoiceUpstream)) SetPerVoice(true);
}

void ug_base::InsertVoiceAdders() {
  if (!HasFlag(ug_flags::kPerVoice) || parent_ == nullptr) return;
  for (int p = GetPlugCount() - 1; p >= 0; --p) {
    UPlug& output = *GetPlug(p);
    if (!output.IsOutput()) continue;
    // Last first, by index: each rewired connection leaves, and the one to the adder is
    // appended behind those still to do.
    for (int c = static_cast<int>(output.GetConnectors().size()) - 1; c >= 0; --c) {
      connector* link = output.GetConnectors()[static_cast<std::size_t>(c)];
      UPlug& destination = link->GetDestination();
      ug_base& fed = destination.GetOwner();
      if (fed.HasFlag(ug_flags::kPerVoice) || destination.HasFlag(plug_flags::kMultiInput)) continue;
      // Values other than audio and MIDI have no adder: their connection stays direct.
      ug_base* adder = parent_->InsertAdder(output.GetDatatype());
      UPlug* adder_in = adder != nullptr ? adder->GetPlugByName("In") : nullptr;
      UPlug* adder_out = adder != nullptr ? adder->GetPlugByName("Out") : nullptr;
      if (adder_in == nullptr || adder_out == nullptr) continue;
      delete link;
      Connect(output, *adder_in);
      destination.SetRedirectTarget(nullptr);
      Connect(*adder_out, destination);
      int flags = adder->GetFlags() | ug_flags::kVoiceBarrier;
      if (fed.HasFlag(ug_flags::kDisplayOnly)) flags |= ug_flags::kDisplayOnly;
      adder->SetFlags(flags);
      // The clones' connections to the destination go into the adder.
      destination.SetRedirectTarget(adder_in);
    }
  }
}

void ug_base::CloneConnections(ug_base& model, CUGLookupList& clones) {
  for (int p = model.GetPlugCount() - 1; p >= 0; --p) {
    const UPlug& plug = *model.GetPlug(p);
    UPlug* own = GetPlug(p);
    if (own == nullptr) continue;
    // By index and re-checked: a connection made here may reshape the model's list.
    for (int c = static_cast<int>(plug.GetConnectors().size()) - 1; c >= 0; --c) {
      if (c >= static_cast<int>(plug.GetConnectors().size())) continue;
      const connector& link = *plug.GetConnectors()[static_cast<std::size_t>(c)];
      UPlug& source = link.GetSource();
      UPlug& destination = link.GetDestination();
      if (&source == &plug) {
        ug_base* fed = clones.FindClone(destination.GetOwner());
        UPlug* fed_plug = fed != nullptr ? fed->GetPlug(destination.GetIndex()) : nullptr;
        if (fed_plug != nullptr) Connect(*own, *fed_plug);
      } else if (!source.GetOwner().HasFlag(ug_flags::kPerVoice)) {
        Connect(source, *own);  // a per-voice source's clone makes its own connection
      }
    }
  }
}

Voice& ug_base::GetVoice() const {
  if (parent_ == nullptr) throw std::invalid_argument("a module outside any container has no voice");
  return parent_->GetVoiceAt(voice_number_);
}
