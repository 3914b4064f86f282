// The page's live loop at one animation frame: the passes of the application's message loop that
// the desktop would have run by then, paced by the frame timer as AnimationFramePacer says.
#pragma once

#include "AnimationFramePacer.h"
#include "Application.h"
#include "DXTimer.h"

#include <cstdint>
#include <functional>

// Runs the animation frame at frameMicros. presentCount tells how many frames the screen has been
// handed so far, so that a pass which presented one can be told from one that did not. Returns
// false once the application has ended.
bool RunAnimationFrame(AnimationFramePacer& pacer, TApplication& application, const TDXTimer& timer,
                       const std::function<int()>& presentCount, std::uint64_t frameMicros);
