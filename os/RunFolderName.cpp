/*
 * Builds and recognises run folder names: the prefix, a dash, then six characters drawn at random
 * from the 62 letters and digits.
 */
#include "os/RunFolderName.h"

#include <random>

namespace {

constexpr std::string_view NameCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t RandomPartLength = 6;

}  // namespace

std::string NewRunFolderName(std::string_view prefix) {
    static std::random_device source;
    std::uniform_int_distribution<std::size_t> pick(0, NameCharacters.size() - 1);
    std::string name = std::string(prefix) + '-';
    for (std::size_t i = 0; i < RandomPartLength; ++i) name += NameCharacters[pick(source)];
    return name;
}

bool IsRunFolderName(std::string_view name, std::string_view prefix) {
    // A prefix "run" needs exactly 10 characters: "run", the dash, then six more.
    if (name.size() != prefix.size() + 1 + RandomPartLength || !name.starts_with(prefix) || name[prefix.size()] != '-') {
        return false;
    }
    // Each of the six characters after the dash must come from NameCharacters.
    return name.substr(prefix.size() + 1).find_first_not_of(NameCharacters) == std::string_view::npos;
}
