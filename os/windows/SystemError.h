// The system's own words for a Windows error code, as UTF-8 on one line.
#pragma once

#include <string>

std::string SystemMessage(unsigned long error);
