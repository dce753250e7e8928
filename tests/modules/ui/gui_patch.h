// GUI-side modules in a container beside stand-ins for panel widgets, linked by lines between
// feature plugs as a user links them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "app/document/project_fixture.h"
#include "document/container.h"
#include "document/cug.h"
#include "document/line.h"
#include "document/plug.h"
#include "document/variable.h"
#include "platform/archive/archive.h"
#include "registry/module_info.h"

namespace gui_side_test {

// A panel's widgets as one module: its variables are widget values (inputs that the GUI-side
// modules' controls attach to), its controls widgets that write into the GUI-side modules'
// variables.
class Widgets : public CUG {
 public:
  Widgets() {
    choice.SetExtraData("a,b,c");
    MakeFeaturePlugs();
  }

  bool GetFeature(int index, FeatureInfo& info) override {
    info = FeatureInfo{};
    switch (index) {
      case 0: return Variable(info, "Level", feature_type::kFloat, level);
      case 1: return Control(info, "Knob", feature_type::kFloat, knob);
      case 2: return Variable(info, "Switch", feature_type::kBool, on);
      case 3: return Control(info, "Button", feature_type::kBool, button);
      case 4: return Variable(info, "Choice", feature_type::kList, choice);
      case 5: return Variable(info, "Number", feature_type::kInt, number);
      case 6: return Control(info, "Dial", feature_type::kInt, dial);
      case 7: return Control(info, "Name", feature_type::kText, name);
      default: return false;
    }
  }

  variable<float, ExtraData_none> level;
  control_std<float, ExtraData_none> knob;
  variable<bool, ExtraData_none> on;
  control_std<bool, ExtraData_none> button;
  variable<short, ExtraData_enum> choice;
  variable<int, ExtraData_none> number;
  control_std<int, ExtraData_none> dial;
  control_std<std::string, ExtraData_filename> name;

 private:
  static bool Variable(FeatureInfo& info, const char* name, int type, generic_feature& feature) {
    info.name = name;
    info.dataType = type;
    info.feature = &feature;
    return true;
  }
  static bool Control(FeatureInfo& info, const char* name, int type, generic_control& control) {
    info.name = name;
    info.dataType = type;
    info.control = &control;
    return true;
  }
};

struct GuiPatch {
  GuiPatch() {
    container.reset(dynamic_cast<CContainer*>(CDocOb::CreateByName("Container").release()));
    if (container == nullptr) throw std::logic_error("no \"Container\" type");
  }

  // A new module of the type, as its document class.
  template <class Module = CUG>
  Module& Add(const char* type) {
    std::unique_ptr<CDocOb> made = CDocOb::CreateByName(type);
    auto* module = dynamic_cast<Module*>(made.get());
    if (module == nullptr) throw std::logic_error(std::string("\"") + type + "\" makes another class");
    container->AddObject(std::move(made));
    return *module;
  }

  Widgets& AddWidgets() {
    auto* widgets = new Widgets;
    container->AddObject(std::unique_ptr<CDocOb>(widgets));
    return *widgets;
  }

  // A line from the output plug to the input plug, by name.
  static void Link(CUG& from, const char* output, CUG& to, const char* input) {
    CPlug2* const out = from.GetPlug(output);
    CPlug2* const in = to.GetPlug(input);
    ASSERT_NE(out, nullptr) << output;
    ASSERT_NE(in, nullptr) << input;
    ASSERT_NE(out->ConnectTo(in), nullptr) << output << " to " << input;
  }

  // The plug's text as a user types it (pushed into the feature while it has no lines).
  static void Set(CUG& module, const char* plug, const std::string& text) { module.GetPlug(plug)->SetValueText(text); }

  // The feature's variable as the type it is.
  template <class Variable>
  static Variable& Feature(CUG& module, const char* name) {
    auto* feature = dynamic_cast<Variable*>(module.FindFeature(name));
    if (feature == nullptr) throw std::logic_error(std::string("no variable \"") + name + "\" of that type");
    return *feature;
  }

  std::unique_ptr<CContainer> container;
};

// A project made in one document, stored and read by another, as a user saves and opens it.
struct ReadBack {
  ReadBack() { made.document.OnNewDocument(); }
  CContainer& Root() { return *made.document.GetRootContainer(); }
  CUG& Add(const char* type) { return dynamic_cast<CUG&>(Root().AddObject(CDocOb::CreateByName(type))); }
  // The root of the project as read.
  CContainer& Read() {
    platform::archive::Archive stored = platform::archive::Archive::Storing();
    made.document.StoreDocument(stored);
    platform::archive::Archive ar = platform::archive::Archive::Loading(stored.TakeBytes());
    if (!read.document.ReadDocument(ar)) throw std::logic_error("the project does not read");
    return *read.document.GetRootContainer();
  }
  // The first module of the type in the container.
  static CUG& Find(CContainer& container, const std::string& type) {
    for (CUG* module : container.Modules()) {
      if (module->GetModuleType() != nullptr && module->GetModuleType()->GetUniqueName() == type) return *module;
    }
    throw std::logic_error("no module of the type " + type);
  }

  docbase_test::TestDocument made;
  docbase_test::TestDocument read;
};

using FloatValue = variable<float, ExtraData_none>;
using IntValue = variable<int, ExtraData_none>;
using BoolValue = variable<bool, ExtraData_none>;
using ListValue = variable<short, ExtraData_enum>;
using TextValue = variable<std::string, ExtraData_filename>;

}  // namespace gui_side_test
