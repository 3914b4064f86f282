// The pace of a loop that runs on animation frames (the page's) kept to the desktop's: there the
// frame timer polls the clock without pause, fires at least an interval after its previous
// event's own time, and the presentation of a frame waits for the next vertical blank. With the
// animation frame as the vertical blank, the page runs, at each frame, the events the desktop
// would have fired since the previous one, each at its own time, up to the first that presents a
// frame: that frame is shown at this animation frame, as the desktop shows it at the next blank.
// The timer therefore keeps its pace at any refresh rate, not only on frames 15 ms apart.
#pragma once

#include "Clock.h"

#include <cstdint>
#include <functional>
#include <optional>

class AnimationFramePacer final : public Clock {
public:
    // What a pass of the message loop did.
    enum class Pass { Idle, Presented, Ended };

    // The clock's reading until the first frame: the time the loop starts at.
    void Start(std::uint64_t nowMicros);

    // Runs the passes of the animation frame at frameMicros: one for each event due by then (due
    // tells when the timer's next event is due, none while it is stopped), the last of them the
    // first that presents, and one at the frame's own time when no event is due (keys and focus
    // are taken then too).
    void RunFrame(std::uint64_t frameMicros, const std::function<std::optional<std::uint64_t>()>& due,
                  const std::function<Pass()>& pass);

    // The time the loop's timer sees.
    std::uint64_t NowMicros() override { return now_; }

private:
    std::uint64_t now_ = 0;
    // Until when the desktop would wait for its last presented frame to be shown.
    std::uint64_t shownAt_ = 0;
};
