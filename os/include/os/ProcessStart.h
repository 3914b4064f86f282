// What a program of ours sets up about its own process before anything else happens.
#pragma once

// POSIX: a write to a reader that went away fails instead of ending the program. Windows: DLLs
// are loaded from System32 only (never from the working directory, the program's folder or PATH),
// the system shows no box of its own for a file it cannot load, and a program without a console
// writes its standard error to the console it was started from, if any.
void PrepareProcess();
