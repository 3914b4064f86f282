// A file of POSIX is a descriptor.
#pragma once

#include <unistd.h>

using NativeFile = int;
inline constexpr NativeFile NoFile = -1;

inline void CloseNativeFile(NativeFile file) { ::close(file); }
