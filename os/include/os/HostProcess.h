// What the library needs to know of the process it is loaded into, which each system tells in
// its own way (posix/, windows/; the build links one).
#pragma once

// Keeps this library mapped for the rest of the process, whatever the program unloads: for a
// thread left waiting on a sound server, which runs the library's code again when it wakes.
void PinThisLibrary();

// The program's file name without its folder (and, on Windows, its extension), in UTF-8: the
// name a mixer shows for its sound.
const char* ProgramName();
