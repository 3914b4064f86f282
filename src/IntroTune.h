// The intro's tune in a player of its own, for what renders it without the music library: the
// capture's lockstep music, the page's warm-up and the benchmark.
#pragma once

#include "MainUnit.h"
#include "MusicPlayer.h"
#include "MusicSettings.h"

// Loads the tune with the intro's flags and plays it from the start; false when it cannot.
inline bool PlayIntroTune(MusicPlayer& player) { return player.Load(ModuleImage, MusicFlags) && player.Play(); }
