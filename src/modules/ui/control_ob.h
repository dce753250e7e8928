// Control objects that put one widget on their container's panel ("Image", "Joystick Image",
// "Tinted Image", "List Entry2", "Text Entry2"): each of the widget's features is one of the
// module's feature plugs, whose value the widget shares while it is shown. A line from such a
// plug carries the widget's value to another module, and back.
#pragma once

#include <memory>

#include "modules/ui/control_ob_base.h"

class CPlugFeature;

class control_ob : public control_ob_base {
 public:
  static const platform::archive::ClassRecord kClassRecord;  // "control_ob", schema 1

  using control_ob_base::control_ob_base;

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  // The base's form, then records of four int32 until one whose first word is -1 (that word
  // alone ends the list); they are read and dropped, and stored as the -1 alone.
  void Serialize(platform::archive::Archive& ar) override;
  // A plug for each feature of the widget above the highest feature index held.
  void AddFeaturePlugs() override;
  // After the base's upgrade: plugs for features a newer widget offers.
  void UpgradeFromVersion(int version) override;
  // The widget, its controls attached to the plugs' values of the same feature index.
  void AddInnerVisuals(CVisualOb& parent) override;
  // Outside the panel the module's own box first, with the widget inside it.
  void BuildVisual(ModuleFrame& frame) override;
  // The feature plug of that index: its value as a control (an output) or a feature (an input),
  // with the plug's name, data type and list or file extension.
  bool GetFeature(int index, FeatureInfo& info) override;

  // The widget factory's kind; -1 makes none.
  virtual int GetWidgetKind() const { return -1; }
  // A new widget, or null.
  virtual std::unique_ptr<CVisualOb> CreateWidget();

 private:
  CPlugFeature* FindFeaturePlug(int index) const;
};

// "Image": an animated skin image.
class control_ob_bitmap final : public control_ob {
 public:
  static const platform::archive::ClassRecord kClassRecord;
  using control_ob::control_ob;
  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  std::unique_ptr<CVisualOb> CreateWidget() override;
};

// "Joystick Image": the image's frame moved over two axes.
class control_ob_bitmap_joystick final : public control_ob {
 public:
  static const platform::archive::ClassRecord kClassRecord;
  using control_ob::control_ob;
  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  int GetWidgetKind() const override { return 3; }
};

// "Tinted Image": an image tinted by hue, saturation and brightness.
class control_ob_bitmap_tinted final : public control_ob {
 public:
  static const platform::archive::ClassRecord kClassRecord;
  using control_ob::control_ob;
  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  int GetWidgetKind() const override { return 2; }
};

// "List Entry2": a list of items.
class control_ob_list final : public control_ob {
 public:
  static const platform::archive::ClassRecord kClassRecord;
  using control_ob::control_ob;
  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  int GetWidgetKind() const override { return 5; }
};

// "Text Entry2": a text label.
class control_ob_text final : public control_ob {
 public:
  static const platform::archive::ClassRecord kClassRecord;
  using control_ob::control_ob;
  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  int GetWidgetKind() const override { return 4; }
};
