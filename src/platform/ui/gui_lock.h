#pragma once
// The one lock around all editor work of the process (open, idle, close, the message presenter):
// the windows, the shared paint state, skins and fonts assume a single window thread, and hosts
// may drive editors from several threads. Taken after an effect's own lock, never on the audio
// thread.

#include <mutex>

namespace platform::ui {

std::recursive_mutex& GuiLock();

}  // namespace platform::ui
