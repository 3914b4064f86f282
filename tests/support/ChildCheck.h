// Runs a check in a forked child, for what a test must not do to its own process (take another
// user's identity, mount over a folder). The check returns what went wrong, empty when nothing
// did: gtest assertions would not reach the parent from the child.
#pragma once

#include <functional>
#include <optional>
#include <string>

// What the check returned, or a word on how the child ended when it did not return.
std::string InChild(const std::function<std::string()>& check);

// The check run as an ordinary user (nobody), with permissions enforced as for any user; nullopt
// when the tests do not run as root, so that no other identity can be taken.
std::optional<std::string> AsOrdinaryUser(const std::function<std::string()>& check);
