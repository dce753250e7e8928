// "Sample Player obsolete": kept so that old patches load. A plain note source with the plugs it
// had; it reads no file and its outputs stay silent.
#include <memory>
#include <string>
#include <vector>

#include "modules/midi/ug_notesource.h"
#include "registry/module_class_binding.h"

namespace {

class ug_sample_player : public ug_notesource {
 public:
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_sample_player>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override {
    ug_notesource::DeclarePlugs(declarations);
    declarations.emplace_back(&file_name_, "File Name", DR_IN, PT_TEXT, "SoundFont", "sf2", 16,
                              "A Soundfont-2 (*.sf2) file. (Use a 'Audio In' module for wave files, *.wav)");
    declarations.emplace_back(nullptr, "Left Out", DR_OUT, PT_AUDIO, "", "", 0, "");
    declarations.emplace_back(nullptr, "Right Out", DR_OUT, PT_AUDIO, "", "", 0, "");
  }

 private:
  std::string file_name_;
};

}  // namespace

OV_ENGINE_CLASS(ug_sample_player);
