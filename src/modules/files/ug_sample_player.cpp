#include "modules/files/ug_sample_player.h"

#include "registry/module_class_binding.h"

namespace {

// Made at load, before this unit binds its module type below; nothing reads it while loading.
MyThreadSafeString sample_player_text;

}  // namespace

MyThreadSafeString& SamplePlayerText() { return sample_player_text; }

void ug_sample_player::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  ug_notesource::DeclarePlugs(declarations);
  declarations.emplace_back(&file_name_, "File Name", DR_IN, PT_TEXT, "SoundFont", "sf2", 16,
                            "A Soundfont-2 (*.sf2) file. (Use a 'Audio In' module for wave files, *.wav)");
  declarations.emplace_back(nullptr, "Left Out", DR_OUT, PT_AUDIO, "", "", 0, "");
  declarations.emplace_back(nullptr, "Right Out", DR_OUT, PT_AUDIO, "", "", 0, "");
}

void ug_sample_player::Open() {
  ug_notesource::Open();
  SamplePlayerText().Set(file_name_);
}

OV_ENGINE_CLASS(ug_sample_player);
