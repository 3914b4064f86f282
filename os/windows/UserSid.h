// The security identifiers the private folder is made for, as text (S-1-5-21-...), so that the
// folder and its tests compare the same strings.
#pragma once

#include <string>

#include <windows.h>

// A SID as text; empty when Windows cannot convert it.
std::wstring SidText(PSID sid);
// The SID of the user this process runs as; empty when the system does not say.
std::wstring UserSid();
