// Runs a check in a child process that has a temp directory of its own: a fresh tmpfs mounted
// with the given flags and options, seen by no other process. The check returns what went wrong
// (empty when nothing did); gtest assertions would not reach the parent from the child.
#pragma once

#include <functional>
#include <optional>
#include <string>

// nullopt when the system does not let a process mount (no privileges, no mount namespaces).
std::optional<std::string> InPrivateTmpfs(unsigned long mountFlags, const std::string& options,
                                          const std::function<std::string(const std::string& tmpfs)>& check);

// From now on, memfd_create fails in this process with EPERM (for a child's check only).
bool RefuseMemoryFiles();
