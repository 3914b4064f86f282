// Windows hands a program one command line, which the program splits into arguments by the C
// runtime's rules: quotes group, and backslashes escape a quote only when they stand before one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The command line that the rules split back into exactly program and arguments.
std::wstring CommandLine(std::wstring_view program, const std::vector<std::wstring>& arguments);
