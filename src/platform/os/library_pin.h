#pragma once
// A host may unload the plug-in library at any moment after its last effect closes. A thread of
// ours that outlives that moment would be joined by a static destructor inside dlclose, while
// the loader's lock is held; a thread that then calls into the loader (opening a sound device
// does) never ends, and the host hangs. So before the first thread of ours starts, the library
// that holds this code marks itself never to be unloaded: its threads run on, and its statics go
// at process exit, outside the loader's lock.

namespace platform::os {

// Any thread but the audio thread; the first call takes the loader's lock once, later ones
// return at once. In a program linked with this code it changes nothing: a program never unloads.
void KeepLibraryLoaded();

}  // namespace platform::os
