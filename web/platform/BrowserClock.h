// The live clock of the page: the browser's monotonic high-resolution time.
#pragma once

#include "platform/Clock.h"

#include <emscripten.h>

class BrowserClock final : public Clock {
public:
    std::uint64_t NowMicros() override { return static_cast<std::uint64_t>(emscripten_get_now() * 1000.0); }
};
