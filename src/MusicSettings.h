// How the intro plays its tune: the mixing rate, and smooth volume ramps, looping and Amiga
// resampling. The music player component asks the library for these; the capture and the
// benchmark render the tune through the player with the same ones.
#pragma once

#include "bassmod_api.h"

#include <cstdint>

inline constexpr std::uint32_t MusicMixRate = 44100;
inline constexpr std::uint32_t MusicFlags = BASSMOD_MUSIC_RAMP | BASSMOD_MUSIC_LOOP | BASSMOD_MUSIC_AMIGA;
