// A container's controls filed by MIDI controller number: 128 lists, each in filing order.
// The links live in the controls themselves, so filing and refiling on the audio thread (a
// control's number changed while the engine runs) never allocates. Either side may go first
// when the engine is torn down: the lists let go of every control, a control leaves its list.
#pragma once

#include <array>

#include "engine/midi_controller_list.h"

class ug_control;

class ControllerLists {
 public:
  // One control's place in the lists.
  struct Link {
    ControllerLists* lists = nullptr;
    int number = -1;
    ug_control* previous = nullptr;
    ug_control* next = nullptr;
  };

  ControllerLists() = default;
  ControllerLists(const ControllerLists&) = delete;
  ControllerLists& operator=(const ControllerLists&) = delete;
  ~ControllerLists();

  // Takes the control out of the list that holds it (of any lists), then appends it to the list
  // of the number; a number outside 0..127 files it nowhere.
  void File(ug_control& control, int number);
  // Nothing when these lists do not hold it.
  void Unfile(ug_control& control);

  ug_control* First(int number) const;
  static ug_control* Next(const ug_control& control);

 private:
  std::array<ug_control*, midi_controllers::kCount> first_{};
  std::array<ug_control*, midi_controllers::kCount> last_{};
};
