// A file of Windows is a HANDLE; spelled here without <windows.h>, so the headers that carry one
// stay free of it.
#pragma once

#include <cstdint>

using NativeFile = void*;
// INVALID_HANDLE_VALUE, which is what CreateFileW gives for no file.
inline NativeFile const NoFile = reinterpret_cast<NativeFile>(static_cast<std::intptr_t>(-1));

void CloseNativeFile(NativeFile file);
