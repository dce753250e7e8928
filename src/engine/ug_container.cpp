/*
 * Holds modules in voices and readies them for running while the engine is built; it computes no
 * signal itself. BuildVoices works from the innermost container outwards, assigning voices and
 * then replacing connections through the container's walls with direct ones between the modules on
 * either side. FeedUnfedAudioInputs and SortModules each take the whole subtree at once, nested
 * containers included. Cloning copies and reconnects voice 0 alone.
 */
#include "engine/ug_container.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/connector.h"
#include "engine/engine_object_factory.h"
#include "engine/module_sort.h"
#include "engine/ov_audio_master.h"
#include "engine/ug_io_mod.h"

namespace {

constexpr int kHiddenOnModule = 0x100;  // a document flag: not shown on the module box

}  // namespace

ug_container::ug_container() : VoiceList(*this) {
  // No signal work: it leaves the run list at its first slice.
  SetProcessRoutine(&ug_container::SleepRoutine);
}

// The voices' modules go while the container's own plugs, which they may be connected to, exist.
ug_container::~ug_container() { DeleteVoices(); }

// The spare comes first, so each connected wall plug shifts the later plugs: with three walls,
// Polyphony is declaration 1 but plug index 3. Look these plugs up with GetDeclaredPlug, not
// GetPlug.
void ug_container::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(nullptr, "Spare", DR_CONTAINER_IO, PT_AUDIO, "0", "", kContainerSpareFlags,
                            "Connection to a module inside");
  declarations.emplace_back(&polyphony_limit_, "Polyphony", DR_PARAMETER, PT_ENUM, "6", "range 1,200", 0,
                            "Limits the number of notes you can play at once. (Changes take effect next "
                            "time you re-start the sound)");
  declarations.emplace_back(&unused_automation_, "MIDI Automation", DR_PARAMETER, PT_BOOL, "", "",
                            kHiddenOnModule, "");
  declarations.emplace_back(&unused_show_controls_, "Show Controls", DR_PARAMETER, PT_ENUM, "0",
                            "Off,On Panel,On Module", kHiddenOnModule, "");
}

void ug_container::Open() {
  GetAudioMaster()->Activate(*this);
  flags_ |= ug_flags::kOpen;
  VoiceList::Open(*GetAudioMaster());
}

void ug_container::Close() {
  // The reverse of Open: the voices close before the container itself.
  VoiceList::Close();
  ug_base::Close();
}

void ug_container::CloneConnections(ug_base& model, CUGLookupList& clones) {
  ug_base::CloneConnections(model, clones);
  GetVoiceAt(0).CloneConnections(static_cast<ug_container&>(model).GetVoiceAt(0), clones);
}

void ug_container::CloneVoiceZeroFrom(ug_container& model, CUGLookupList& clones) {
  Voice& voice = GetVoiceAt(0);
  const int before = voice.GetModuleCount();
  voice.CloneModules(model.GetVoiceAt(0), clones);
  // CloneInto gives a clone its model's parent, so the new modules must be pointed at this
  // container. Only those added here are touched: with 1 module before and 3 cloned, indexes 1 to
  // 3.
  for (int i = before; i < voice.GetModuleCount(); ++i) voice.GetModule(i).SetParent(this);
}

ug_base& ug_container::GetIOModule() {
  if (ug_base* io_module = GetVoiceAt(0).FindIOModule()) return *io_module;
  auto made = std::make_unique<ug_io_mod>();
  made->SetAudioMaster(GetAudioMaster());
  return AddChild(std::move(made));
}

// Returns null for a datatype other than MIDI or audio, which the caller must expect. The
// container owns the adder; its plugs are built before CreateBuffers, which needs them.
ug_base* ug_container::InsertAdder(plug_datatype datatype) {
  const char* name = datatype == PT_MIDI ? "MIDI Adder2" : datatype == PT_AUDIO ? "Float Adder" : nullptr;
  if (name == nullptr) return nullptr;
  std::unique_ptr<ug_base> adder = CreateEngineObjectByName(name);
  if (adder == nullptr) throw std::logic_error(std::string("the engine has no \"") + name + "\" type");
  adder->BuildDeclaredPlugs();
  adder->SetAudioMaster(GetAudioMaster());
  ug_base& added = AddChild(std::move(adder));
  added.CreateBuffers();
  return &added;
}

ug_base& ug_container::AddChild(std::unique_ptr<ug_base> module) {
  module->SetParent(this);
  return VoiceList::AddModule(std::move(module));
}

ug_base& ug_container::AddChildToVoice(Voice& voice, std::unique_ptr<ug_base> module) {
  module->SetParent(this);
  return voice.AddModule(std::move(module));
}

// Inner containers finish first, so their walls are already gone when this one assigns its voices
// and dissolves its own.
void ug_container::BuildVoices() {
  // By index: a child's dissolved walls may put adders into this container.
  for (int v = 0; v < VoiceList::GetVoiceCount(); ++v) {
    Voice& voice = GetVoiceAt(v);
    for (int i = 0; i < voice.GetModuleCount(); ++i) {
      if (auto* inner = dynamic_cast<ug_container*>(&voice.GetModule(i))) inner->BuildVoices();
    }
  }
  AssignVoices();
  DissolveWalls();
}

// Every outside connection of a wall plug whose inside is connected becomes a direct connection
// to the module on the other side; the IO module is a voice barrier and polyphony has been
// analysed already, so voice marks never cross a wall.
void ug_container::DissolveWalls() {
  for (int p = GetPlugCount() - 1; p >= 0; --p) {
    UPlug& wall = *GetPlug(p);
    UPlug* inside = wall.GetPassThroughPartner();
    if (!wall.HasConnectors() || inside == nullptr || !inside->HasConnectors()) continue;
    if (wall.GetDirection() == DR_OUT) {
      // With A inside feeding this output and B and C outside fed by it, the result is A to B and
      // A to C. The source is read before the feed is deleted, as the feed is the only way to it
      // here.
      connector* feed = inside->GetConnectors().front();
      wall.SetRedirectTarget(&feed->GetSource());
      delete feed;
      wall.RewireToRedirectTarget();
    } else if (wall.GetDirection() == DR_IN) {
      // The mirror case: the outside source takes over what the inside plug fed.
      connector* feed = wall.GetConnectors().front();
      inside->SetRedirectTarget(&feed->GetSource());
      delete feed;
      inside->RewireToRedirectTarget();
    }
  }
}

void ug_container::FeedUnfedAudioInputs() {
  std::vector<ug_base*> modules;
  CollectSubtree(modules);
  for (ug_base* module : modules) {
    // Walls and containers pass signals on; they read no buffer of their own.
    if (module->HasFlag(ug_flags::kIoModule) || dynamic_cast<ug_container*>(module) != nullptr) continue;
    for (int p = 0; p < module->GetPlugCount(); ++p) {
      UPlug& plug = *module->GetPlug(p);
      if (plug.GetDatatype() != PT_AUDIO || plug.GetDirection() != DR_IN) continue;
      // A copy, so that deleting connectors cannot disturb the loop.
      const std::vector<connector*> connectors = plug.GetConnectors();
      for (connector* c : connectors) {
        if (&c->GetDestination() == &plug && c->GetSource().GetSampleBlock() == nullptr) delete c;
      }
      // A single input left without a sample block becomes a constant 0; a multi-input plug just
      // keeps its remaining connections.
      if (!plug.HasFlag(plug_flags::kMultiInput) && plug.GetSampleBlock() == nullptr) {
        plug.RemoveAllConnectors();
        plug.SetValueFromText("0");
      }
    }
  }
}

void ug_container::SortModules() {
  std::vector<ug_base*> modules;
  CollectSubtree(modules);
  AssignSortOrders(modules);
}

// Lists contents before their container: module A, then container X holding B, gives A, B, X. This
// container itself is not listed.
void ug_container::CollectSubtree(std::vector<ug_base*>& modules) {
  for (int v = 0; v < VoiceList::GetVoiceCount(); ++v) {
    Voice& voice = GetVoiceAt(v);
    for (int i = 0; i < voice.GetModuleCount(); ++i) {
      ug_base& module = voice.GetModule(i);
      if (auto* inner = dynamic_cast<ug_container*>(&module)) inner->CollectSubtree(modules);
      modules.push_back(&module);
    }
  }
}
