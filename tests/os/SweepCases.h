// The start-up sweep's cases that every system meets alike: a dead run's folder, changed before
// the sweep, and whether the sweep removes it. Each system's test adds its own (links, a living
// run's hold on its marker, permissions); Held is what such a case holds open during the sweep.
#pragma once

#include "os/TempDir.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

template <typename Held>
struct SweepCase {
    const char* name;
    std::function<Held(const std::filesystem::path& dir)> change;
    bool removed;
};

// gtest shows a case by its name, not as raw bytes.
template <typename Held>
void PrintTo(const SweepCase<Held>& c, std::ostream* out) {
    *out << c.name;
}

// Names each instance of a suite of sweep cases after its case.
inline constexpr auto SweepCaseName = [](const auto& info) { return std::string(info.param.name); };

// A dead run's folder holds its marker and a.bin; none is what nothing held looks like.
template <typename Held>
std::vector<SweepCase<Held>> CommonSweepCases(Held none) {
    namespace fs = std::filesystem;
    using Change = std::function<void(const fs::path& dir)>;
    const auto holdingNothing = [none](Change change) {
        return [none, change](const fs::path& dir) {
            change(dir);
            return none;
        };
    };
    const fs::path marker = TempDir::MarkerName;
    return {
        {"DeadRun", holdingNothing([](const fs::path&) {}), true},
        {"DeadRunWithOnlyItsMarker", holdingNothing([](const fs::path& dir) { fs::remove(dir / "a.bin"); }), true},
        {"WithoutTheMarker", holdingNothing([marker](const fs::path& dir) { fs::remove(dir / marker); }), false},
        {"AnotherFileBeside", holdingNothing([](const fs::path& dir) { std::ofstream(dir / "notes") << "mine"; }), false},
        {"ASubfolder", holdingNothing([](const fs::path& dir) {
             fs::create_directory(dir / "src");
             std::ofstream(dir / "src" / "main.c") << "int main;";
         }),
         false},
        {"OurFileNameAsAFolder", holdingNothing([](const fs::path& dir) {
             fs::remove(dir / "a.bin");
             fs::create_directory(dir / "a.bin");
             std::ofstream(dir / "a.bin" / "inner") << "x";
         }),
         false},
        {"TheMarkerAsAFolder", holdingNothing([marker](const fs::path& dir) {
             fs::remove(dir / marker);
             fs::create_directory(dir / marker);
         }),
         false},
    };
}
