// Windows takes paths and texts as UTF-16; the intro keeps them as UTF-8. Every call into Windows
// converts at the call, so no path ever passes through the ANSI code page of the C runtime's
// narrow calls, where a name like "Jörg" or one in CJK characters would be lost.
#pragma once

#include <string>
#include <string_view>

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);
