// The names of the runs' private directories: <prefix>-XXXXXX, six random letters or digits.
#pragma once

#include <string>
#include <string_view>

// A new name nobody can predict.
std::string NewRunFolderName(std::string_view prefix);
// True for a name NewRunFolderName could have given.
bool IsRunFolderName(std::string_view name, std::string_view prefix);
