// One piece of make bench's work, run once while a counter counts its instructions and nothing
// else's (the setup before it is not counted): counts that stay the same from run to run, where
// the timed figures move with whatever else the machine does. count-instructions runs it, under
// valgrind's callgrind on this machine and under qemu-user with a plugin of ours for another
// processor; outside them it only does the work.
//   velmora-count frame | floor | player | libopenmpt
#include "Workloads.h"

#include <iostream>
#include <string_view>

// The counted piece runs from the entry into CountedPieceBegins to the entry into
// CountedPieceEnds: both counters are told these names, so the program needs no header of
// theirs. noipa keeps each an opaque call, so that no work moves across it; C names are the same
// in every symbol table.
extern "C" [[gnu::noipa]] void CountedPieceBegins() {}
extern "C" [[gnu::noipa]] void CountedPieceEnds() {}

namespace {

template <class Work>
int CountOneStep(Work&& work) {
    CountedPieceBegins();
    work.Step();
    CountedPieceEnds();
    return 0;
}

template <class Second>
int CountOneSecond(Second&& second) {
    if (!second.Ready()) {
        std::cerr << "velmora-count: the embedded tune cannot be played\n";
        return 1;
    }
    return CountOneStep(second);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view what = argc == 2 ? argv[1] : "";
    if (what == "frame") return CountOneStep(BusiestFrame());
    if (what == "floor") return CountOneStep(FrameFloor());
    if (what == "player") return CountOneSecond(PlayerSecond());
    if (what == "libopenmpt") return CountOneSecond(LibopenmptSecond());
    std::cerr << "usage: velmora-count frame | floor | player | libopenmpt\n";
    return 2;
}
