/*
 * Runs one animation frame by handing the pacer a pass callback. Each pass is one RunPass of the
 * message loop, sorted by whether the application ended or the present count grew during it.
 */
#include "AnimationFrameLoop.h"

bool RunAnimationFrame(AnimationFramePacer& pacer, TApplication& application, const TDXTimer& timer,
                       const std::function<int()>& presentCount, std::uint64_t frameMicros) {
    pacer.RunFrame(
        frameMicros, [&] { return timer.NextEventDue(); },
        [&] {
            const int presented = presentCount();
            application.RunPass();
            if (application.Terminated()) return AnimationFramePacer::Pass::Ended;
            // Counts are compared before and after RunPass, so only a frame handed over during
            // this pass counts as presented.
            return presentCount() > presented ? AnimationFramePacer::Pass::Presented : AnimationFramePacer::Pass::Idle;
        });
    return !application.Terminated();
}
