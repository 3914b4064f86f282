/*
 * Closes a NativeFile through CloseHandle, keeping <windows.h> out of the header.
 */
#include "NativeFile.h"

#include <windows.h>

void CloseNativeFile(NativeFile file) { CloseHandle(file); }
