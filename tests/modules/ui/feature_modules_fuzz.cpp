// Modules with features built from hostile bytes: modules of the types below added to a
// container, lines drawn between their plugs (and to an oscillator and a switch, for inputs with
// lists and ranges), feature and plug texts with NaN, infinities and huge numbers, typed writes
// into the features, host values, MIDI settings, notices, refreshes and program changes; then
// their engine halves run a few blocks. Every call must return.
//
// The table is by type name: a module type whose document half has features joins by its row.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bench_document.h"
#include "document/container.h"
#include "document/plug.h"
#include "document/variable.h"
#include "engine/ug_control.h"
#include "gui_side_types.h"
#include "platform/os/messages.h"
#include "support/engine_bench.h"
#include "support/fuzz_input.h"
#include "engine/value_stamp.h"

namespace {

constexpr std::string_view kPatchParameterTypes[] = {
    "Patch Parameter - Voltage",
    "Patch Parameter - List",
    "Patch Parameter - Level Out",
};
constexpr std::size_t kTypeCount = std::size(kPatchParameterTypes) + gui_side_test::kGuiSideTypes.size();

std::string_view TypeAt(std::size_t index) {
  index %= kTypeCount;
  if (index < std::size(kPatchParameterTypes)) return kPatchParameterTypes[index];
  return gui_side_test::kGuiSideTypes[index - std::size(kPatchParameterTypes)].unique_name;
}

// Modules whose inputs and outputs the others link to.
constexpr const char* kPartners[] = {"Oscillator", "Switch (Many->1)"};

constexpr const char* kTexts[] = {
    "nan", "inf", "-inf", "1e999", "-1e999", "1e39", "-1e39", "3.4e38", "1e-45", "0", "-0", "1", "0.5", "-5",
    "10", "32767", "32768", "-32769", "2147483647", "-2147483648", "99999999999", "", "{AUTO}",
    "range -2147483648,2147483647", "range 0,2000000000", "a=1,b=2,c", "x=-1,y=32768,z",
};

constexpr int kMostSteps = 256;
constexpr std::size_t kMostModules = 12;
constexpr std::size_t kLongestText = 64;

class SilentPresenter : public platform::os::MessagePresenter {
 public:
  bool Present(const platform::os::Message&) override { return true; }
};

struct Patch {
  Patch() : document(bench.GetMaster()) {
    container = panel_test::DocumentContainer(document);
    for (const char* partner : kPartners) Add(partner);
  }
  ~Patch() {
    for (CUG* module : modules) module->ClearEngineObject();
  }

  void Add(std::string_view type) {
    if (modules.size() >= kMostModules) return;
    std::unique_ptr<CDocOb> made = CDocOb::CreateByName(type);
    auto* module = dynamic_cast<CUG*>(made.get());
    if (module == nullptr) return;
    container->AddObject(std::move(made));
    modules.push_back(module);
  }
  CUG& Module(std::uint8_t pick) { return *modules[pick % modules.size()]; }
  CPlug2* Plug(CUG& module, std::uint8_t pick) {
    return module.GetPlugCount() == 0 ? nullptr : module.GetPlugAt(pick % module.GetPlugCount());
  }

  engine_test::EngineBench bench{{.sample_rate = 44100.0f, .host_block_size = 64}};
  panel_test::BenchDocument document;
  std::unique_ptr<CContainer> container;
  std::vector<CUG*> modules;  // owned by the container
};

std::string Text(test_support::FuzzInput& in) {
  const auto pick = in.Take<std::uint8_t>();
  if (pick < std::size(kTexts)) return kTexts[pick];
  const std::size_t length = std::min<std::size_t>(in.Take<std::uint8_t>() % kLongestText, in.size);
  std::string text(reinterpret_cast<const char*>(in.data), length);
  in.data += length;
  in.size -= length;
  return text;
}

// A value of the feature's own type, from the bytes: floats may be NaN or infinite.
void Write(generic_feature* feature, test_support::FuzzInput& in) {
  if (auto* number = dynamic_cast<variable<float, ExtraData_none>*>(feature)) {
    number->SetValue(in.Take<float>());
  } else if (auto* list = dynamic_cast<variable<short, ExtraData_enum>*>(feature)) {
    if (in.Take<std::uint8_t>() % 2 == 0) {
      list->SetValue(in.Take<short>());
    } else {
      list->SetExtraData(Text(in));
    }
  } else if (auto* flag = dynamic_cast<variable<bool, ExtraData_none>*>(feature)) {
    flag->SetValue(in.Take<std::uint8_t>() % 2 != 0);
  } else if (auto* whole = dynamic_cast<variable<int, ExtraData_none>*>(feature)) {
    whole->SetValue(in.Take<int>());
  } else if (auto* text = dynamic_cast<variable<std::string, ExtraData_filename>*>(feature)) {
    text->SetValue(Text(in));
  }
}

void Step(Patch& patch, test_support::FuzzInput& in) {
  const auto op = in.Take<std::uint8_t>();
  CUG& module = patch.Module(in.Take<std::uint8_t>());
  auto* parameter = dynamic_cast<generic_parameter*>(&module);
  switch (op % 10) {
    case 0: patch.Add(TypeAt(in.Take<std::uint8_t>())); break;
    case 1: {
      CPlug2* from = patch.Plug(module, in.Take<std::uint8_t>());
      CPlug2* to = patch.Plug(patch.Module(in.Take<std::uint8_t>()), in.Take<std::uint8_t>());
      if (from != nullptr && to != nullptr) from->ConnectTo(to);
      break;
    }
    case 2:
      if (CPlug2* plug = patch.Plug(module, in.Take<std::uint8_t>())) plug->SetValueText(Text(in));
      break;
    case 3: {
      FeatureInfo info;
      if (module.GetFeature(in.Take<std::uint8_t>() % 8, info)) Write(info.feature, in);
      break;
    }
    case 4:
      if (parameter != nullptr) {
        parameter->SetValueNormalised(in.Take<float>());
        (void)parameter->GetValueNormalised();
        (void)parameter->TextForNormalised(in.Take<float>());
        (void)parameter->GetDisplayText();
        (void)parameter->GetEnumList();
      }
      break;
    case 5:
      if (parameter != nullptr) {
        parameter->SetMidiController(in.Take<int>());
        parameter->SetMidiNrpn(in.Take<int>());
      }
      break;
    case 6:
      if (CPlug2* plug = patch.Plug(module, in.Take<std::uint8_t>())) {
        plug->ForwardNotice(plug, in.Take<std::uint8_t>() % 2 == 0 ? plug_notice::kListChanged : plug_notice::kTakeValue);
      }
      break;
    case 7:
      module.Refresh();
      module.OnLoaded();
      module.UpgradeFromVersion(in.Take<std::uint16_t>() + 90000);
      break;
    case 8: patch.container->SetCurrentProgram(in.Take<std::uint8_t>() % 130 - 1); break;
    default:
      if (CPlug2* plug = patch.Plug(module, in.Take<std::uint8_t>())) plug->DeleteLines();
      break;
  }
}

// The engine halves of the table's modules, their audio inputs fed constants from the bytes (NaN
// and infinities among them), through a few blocks with controller values, panel notices and
// program changes.
void Play(Patch& patch, test_support::FuzzInput& in) {
  std::vector<ug_base*> engines;
  for (std::size_t i = std::size(kPartners); i < patch.modules.size(); ++i) {
    std::unique_ptr<ug_base> made = patch.modules[i]->CreateEngineObject();
    if (made == nullptr) continue;
    ug_base& engine = *made;
    engines.push_back(&engine);
    patch.bench.GetRoot().AddChild(std::move(made), 0);
    engine.ApplyDocumentValues();
    for (int plug = 0; plug < engine.GetPlugCount(); ++plug) {
      const UPlug& input = *engine.GetPlug(plug);
      if (input.GetDirection() == DR_IN && input.GetDatatype() == PT_AUDIO) patch.bench.FeedConstant(engine, plug, in.Take<float>());
    }
  }
  patch.bench.Start();
  OvAudioMaster& master = patch.bench.GetMaster();
  for (int block = 0; block < 4; ++block) {
    for (ug_base* engine : engines) {
      ug_event* controller = master.NewEvent(patch.bench.Now(), UET_CONTROLLER, 7, in.Take<int>());
      controller->stamp = NextValueStamp();
      engine->AddEvent(controller, true);
      engine->AddEvent(master.NewEvent(patch.bench.Now() + 3, UET_PROG_CHANGE, in.Take<std::uint8_t>()), true);
      engine->PostUiNotify(in.Take<std::uint8_t>() % 2 == 0 ? ug_control::kUserChangedValue : ug_control::kControllerIdChanged,
                           in.Take<int>());
    }
    patch.bench.Run(64);
  }
  for (CUG* module : patch.modules) module->Refresh();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    platform::os::SetMessagePresenter(std::make_shared<SilentPresenter>());
    return true;
  }();
  (void)quiet;
  test_support::FuzzInput in{data, size};
  Patch patch;
  for (int step = 0; step < kMostSteps && in.size > 0; ++step) Step(patch, in);
  Play(patch, in);
  return 0;
}
