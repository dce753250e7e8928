// The fake plug-in's editor: a child of the host's window filled with one colour, on an X
// connection of its own, as a real plug-in's editor is.
#pragma once

#include <cstdint>

namespace ovfake {

struct FakeEditor;

// Null without a display or when the parent is gone.
FakeEditor* OpenFakeEditor(unsigned long parent, int width, int height, std::uint32_t rgb);
unsigned long FakeEditorWindow(const FakeEditor* editor);
// Destroys the window and waits for the server before closing the connection.
void CloseFakeEditor(FakeEditor* editor);

}  // namespace ovfake
