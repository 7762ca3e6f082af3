#pragma once

// What the program asks of the machine's limits on open files.
namespace platform {

// Raises the soft limit on open files to the hard one, as desktop programs
// do: it costs nothing, and the default soft limit (1024 on many systems)
// is what a session or a sandbox may have lowered much further.
void RaiseOpenFilesLimit();

// The descriptors the open dialog or a paste may take at their peak, with
// room to spare: Qt starts threads for both (reading folders, converting a
// large picture), and each new thread takes a descriptor for its event
// loop's wake-up, without which GLib ends the program; under X a window
// that grows takes one for its shared-memory picture, without which the
// program waits for good. The open dialog with its preview took 10 at its
// peak under Xvfb.
inline constexpr int kDescriptorsForDialogOrPaste = 32;

// Whether `count` more files could be opened now.
bool DescriptorsToSpare(int count);

} // namespace platform
