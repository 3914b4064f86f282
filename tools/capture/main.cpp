// velmora-capture: the intro rendered to frames, a video stream and its music, without a
// display and without real time. See CaptureUsage (--help).
#include "Capture.h"
#include "CaptureOptions.h"
#include "CaptureOutputs.h"
#include "Ffmpeg.h"
#include "ProgressBar.h"
#include "os/OutsideRequests.h"
#include "os/ProcessStart.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

namespace {

std::atomic<bool> interrupted{false};

// Ctrl+C, SIGTERM and a closed terminal (unless started under nohup; on Windows Ctrl+C, Ctrl+Break
// and the console's close) end the capture between two frames, so every file is completed and the
// intro's temp files are removed; an ffmpeg that does not finish in time is ended.
void Interrupt() {
    interrupted = true;
    InterruptFfmpeg();
}

// The capture renders the music itself. The intro's own music start goes through the music
// library only when the user named a sound output to hear it on; into nowhere it would only
// decode the tune a second time.
MusicStart IntroMusicStart() {
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    const bool heard = driver != nullptr && *driver != '\0' && std::string(driver) != "dummy";
    return heard ? MusicStart::ThroughLibrary : MusicStart::Skipped;
}

void Report(const CaptureOptions& options, const CaptureSummary& summary) {
    std::cerr << "velmora-capture: " << summary.Frames << " frames (ticks 0 to " << summary.Frames - 1 << ") at "
              << options.Rate << " fps";
    if (summary.EscapeTick) std::cerr << ", Escape on tick " << *summary.EscapeTick;
    std::cerr << (summary.Closed        ? ", the intro closed on the last frame"
                  : summary.Interrupted ? ", interrupted"
                                        : ", stopped by --frames")
              << '\n';
}

}  // namespace

int main(int argc, char** argv) {
    PrepareProcess();
    CaptureOptions options;
    try {
        options = ParseCaptureOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const OptionError& error) {
        std::cerr << "velmora-capture: " << error.what() << "\nTry 'velmora-capture --help'.\n";
        return 2;
    }
    if (options.Help) {
        std::cout << CaptureUsage();
        return 0;
    }
    EndOnOutsideRequests(Interrupt);

    try {
        CaptureOutputs outputs(options);
        ProgressBar progress(std::cerr, !options.Quiet, options.FrameLimit);
        const CaptureSummary summary = RunCapture(options, outputs, progress, &interrupted, IntroMusicStart());
        progress.Finish(summary.Frames);
        outputs.Finish(summary);
        if (!options.Quiet || summary.Interrupted) Report(options, summary);
        return summary.Interrupted ? 130 : 0;
    } catch (const std::exception& error) {
        std::cerr << "\nvelmora-capture: " << error.what() << '\n';
        return interrupted ? 130 : 1;
    }
}
