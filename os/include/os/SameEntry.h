// Whether two names of files still to be written lead to one entry of one folder, as the system
// will resolve them: the folder's identity (whatever spelling reaches it) and the last name,
// compared as the system compares names. A name whose folder cannot be opened, or whose last part
// cannot be a file (".", ".."), leads to no entry: writing there fails on its own.
#pragma once

#include <string>

bool SameEntry(const std::string& a, const std::string& b);
