// Follows a song's score the way a ProTracker player does, tick by tick through the order list
// and its jumps, twice (the second time from where the song loops), and finds every looped note
// still sounding after the first row of the next section. A looped sample sounds until its
// channel gets a new note or its volume reaches zero, so such a note rings on for as long as the
// next section leaves its channel alone: at the wrap, for the whole first pass of the loop.
#pragma once

#include "Score.h"

#include <array>
#include <vector>

struct HeldOver {
    int channel = 0;        // 1..4
    int fromPosition = 0;   // order position and row where the note started
    int fromRow = 0;
    int intoPosition = 0;   // order position it sounds on into

    bool operator==(const HeldOver&) const = default;
};

// looped[slot - 1] tells whether sample slot `slot` loops.
std::vector<HeldOver> FindHeldOverNotes(const modgen::Song& song, const std::array<bool, modgen::SampleSlots>& looped);
