// One piece of make bench's work, run once while valgrind's callgrind counts its instructions
// and nothing else's (the setup before it is not counted): counts that stay the same from run to
// run, where the timed figures move with whatever else the machine does. count-instructions runs
// it; outside callgrind it only does the work.
//   velmora-count frame | floor | player | libopenmpt
#include "Workloads.h"

#include <valgrind/callgrind.h>

#include <iostream>
#include <string_view>

namespace {

template <class Work>
int CountOneStep(Work&& work) {
    CALLGRIND_START_INSTRUMENTATION;
    CALLGRIND_TOGGLE_COLLECT;
    work.Step();
    CALLGRIND_TOGGLE_COLLECT;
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
