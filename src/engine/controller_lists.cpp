/*
 * Keeps a doubly linked list of controls for each controller number, threaded through a link
 * inside the control, so filing and unfiling need no search and no allocation. The link also
 * records which lists object and number hold the control, which is how File can move it from an
 * earlier list and Unfile can find the right ends.
 */
#include "engine/controller_lists.h"

#include "engine/ug_control.h"

ControllerLists::~ControllerLists() {
  for (ug_control* first : first_) {
    for (ug_control* control = first; control != nullptr;) {
      // Read before the reset below, which clears the pointer and leaves the control unfiled once
      // the lists are gone.
      ug_control* next = control->controller_link_.next;
      control->controller_link_ = Link{};
      control = next;
    }
  }
}

void ControllerLists::File(ug_control& control, int number) {
  // Comes before the range check, so a number outside the range simply takes the control off its
  // list.
  if (control.controller_link_.lists != nullptr) control.controller_link_.lists->Unfile(control);
  if (number < 0 || number >= midi_controllers::kCount) return;
  const auto slot = static_cast<std::size_t>(number);
  Link& link = control.controller_link_;
  link.lists = this;
  link.number = number;
  link.previous = last_[slot];
  link.next = nullptr;
  if (last_[slot] != nullptr) {
    last_[slot]->controller_link_.next = &control;
  } else {
    first_[slot] = &control;
  }
  last_[slot] = &control;
}

void ControllerLists::Unfile(ug_control& control) {
  Link& link = control.controller_link_;
  if (link.lists != this) return;
  const auto slot = static_cast<std::size_t>(link.number);
  // No previous control means this one was the first, so the list's head moves instead; the tail
  // is handled likewise.
  if (link.previous != nullptr) {
    link.previous->controller_link_.next = link.next;
  } else {
    first_[slot] = link.next;
  }
  if (link.next != nullptr) {
    link.next->controller_link_.previous = link.previous;
  } else {
    last_[slot] = link.previous;
  }
  link = Link{};
}

ug_control* ControllerLists::First(int number) const {
  if (number < 0 || number >= midi_controllers::kCount) return nullptr;
  return first_[static_cast<std::size_t>(number)];
}

ug_control* ControllerLists::Next(const ug_control& control) { return control.controller_link_.next; }
