// sound_probe: lines up what a sound server plays with what the screen shows.
//   parec --raw ... | sound_probe RECORDING.raw REFERENCE.wav [CONTROL]
// Standard input is the sink's monitor (raw 16-bit stereo at 44,100 Hz, little-endian); it is
// saved to RECORDING.raw. CONTROL, if given, is a FIFO with the monitor of a second sink, to
// which an ordinary client plays a steady tone through the same server meanwhile. Meanwhile the probe watches the middle column of the X screen (24-bit,
// the intro full screen at 320x240) while the band opens: the band is 2 * (tick - 100) rows
// high, so every change of its height dates a tick. At the end of the input it prints, one
// "name=value" per line:
//   tick_ms            the time of one tick, from the band's opening
//   delay_ms           from tick 100 to the first audible sample of the recording
//   first_frame_delay_ms  the same from tick 101, the first frame with the band
//   longest_gap_ms / reference_gap_ms   the longest near-silence inside the music, recorded
//                      and in the reference over the same length; a dropout (a gap over 1 ms
//                      longer than the tune's own) that follows a stall of the whole machine at
//                      least as long is counted apart:
//   machine_gaps / longest_stall_ms   such dropouts, and the longest stall seen
// Stalls are measured by a thread at the highest priority that sleeps 1 ms at a time: when
// even it wakes late, every other program did too, the intro's sound thread included.
//   server_gaps / control_gap_ms   dropouts at a moment when the control's tone dropped out
//                      too (the server or the machine failed every client alike), counted
//                      apart as well; and the control's longest dropout
//   level_db           the recording's RMS level against the reference's, same length
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {
constexpr double Rate = 44100.0;
constexpr int FrameBytes = 4;
constexpr int BandFullHeight = 100;
constexpr int MusicStartTick = 100;
constexpr double WatchSeconds = 30.0;
// About -54 dBFS: quieter than any note of the tune, louder than a mixer's rounding.
constexpr int AudibleLevel = 64;
// Near-silences this much longer than the tune's own are dropouts.
constexpr double DropoutSlackMs = 1.0;
// A wake-up this much later than asked for is a stall.
constexpr double StallSeconds = 0.004;
// A stall can empty the server's buffer of the intro's stream a little after it; the gap then
// reaches the recorder later still.
constexpr double StallReachSeconds = 0.25;
// The two monitors are read by two recorders, each dated to within its own period and reads.
constexpr double ControlSlackSeconds = 0.05;

double Now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

struct Sighting {
    double time;
    int height;
};

// The band's height on the screen's middle column: the rows of its colour.
class BandWatch {
public:
    BandWatch() : display_(XOpenDisplay(nullptr)) {
        if (display_ == nullptr) throw std::runtime_error("cannot open the X display");
        root_ = DefaultRootWindow(display_);
        XWindowAttributes attributes{};
        XGetWindowAttributes(display_, root_, &attributes);
        width_ = attributes.width;
        height_ = attributes.height;
    }
    ~BandWatch() { XCloseDisplay(display_); }
    BandWatch(const BandWatch&) = delete;
    BandWatch& operator=(const BandWatch&) = delete;

    int Height() const {
        XImage* image = XGetImage(display_, root_, width_ / 2, 0, 1, static_cast<unsigned>(height_), AllPlanes, ZPixmap);
        if (image == nullptr) return 0;
        int rows = 0;
        for (int y = 0; y < height_; ++y) {
            // The band colour RGB(64, 80, 144) as an RGB565 surface widens it on a 24-bit screen.
            if ((XGetPixel(image, 0, y) & 0xFFFFFF) == 0x415094) ++rows;
        }
        XDestroyImage(image);
        return rows;
    }

private:
    Display* display_;
    Window root_;
    int width_ = 0;
    int height_ = 0;
};

struct Interval {
    double begin;
    double end;
    double Length() const { return end - begin; }
};

// Watches for stalls of the whole machine until stopped.
class StallWatch {
public:
    StallWatch() : thread_([this] { Run(); }) {}
    ~StallWatch() { Stop(); }
    StallWatch(const StallWatch&) = delete;
    StallWatch& operator=(const StallWatch&) = delete;

    const std::vector<Interval>& Stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        return stalls_;
    }

private:
    void Run() {
        // Without the right to raise it, the watch sees fewer stalls and excuses fewer gaps.
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), -20);
        const timespec millisecond{0, 1000000};
        while (!stop_) {
            const double before = Now();
            nanosleep(&millisecond, nullptr);
            const double after = Now();
            if (after - before - 0.001 > StallSeconds) stalls_.push_back({before, after});
        }
    }

    std::atomic<bool> stop_ = false;
    std::vector<Interval> stalls_;
    std::thread thread_;
};

// One monitor stream as it arrives.
struct Reads {
    std::vector<std::int16_t> samples;
    std::size_t bytes = 0;
    // The earliest time the stream's first frame can have arrived: each read bounds it from above.
    double origin = std::numeric_limits<double>::max();

    // Takes what one read brought; false at the end of the stream.
    bool Take(int fd, std::vector<char>& buffer, std::ofstream* saved) {
        const ssize_t got = read(fd, buffer.data(), buffer.size());
        if (got <= 0) return false;
        const double arrived = Now();
        if (saved != nullptr) saved->write(buffer.data(), got);
        bytes += static_cast<std::size_t>(got);
        origin = std::min(origin, arrived - static_cast<double>(bytes / FrameBytes) / Rate);
        const auto* first = reinterpret_cast<const unsigned char*>(buffer.data());
        for (ssize_t i = 0; i + 1 < got; i += 2) samples.push_back(static_cast<std::int16_t>(first[i] | first[i + 1] << 8));
        return true;
    }
};

// Reads standard input (and the control, if open) to its end, saving it, while watching the band
// until it is open.
std::vector<Sighting> Record(const std::string& recordingFile, Reads& reads, int controlFd, Reads& control) {
    std::ofstream recording(recordingFile, std::ios::binary);
    BandWatch band;
    std::vector<Sighting> sightings;
    std::vector<char> buffer(1 << 14);
    const double start = Now();
    bool watching = true;
    bool recordingOpen = true;
    while (recordingOpen) {
        pollfd inputs[2] = {{STDIN_FILENO, POLLIN, 0}, {controlFd, POLLIN, 0}};
        if (poll(inputs, controlFd >= 0 ? 2 : 1, watching ? 1 : -1) > 0) {
            if (inputs[0].revents != 0) recordingOpen = reads.Take(STDIN_FILENO, buffer, &recording);
            if (controlFd >= 0 && inputs[1].revents != 0 && !control.Take(controlFd, buffer, nullptr)) controlFd = -1;
        }
        if (watching) {
            const int height = band.Height();
            if (height > 0 && (sightings.empty() || sightings.back().height != height)) sightings.push_back({Now(), height});
            watching = height < BandFullHeight && Now() - start < WatchSeconds;
        }
    }
    return sightings;
}

std::vector<std::int16_t> ReadWavSamples(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    constexpr std::size_t HeaderBytes = 44;
    if (bytes.size() < HeaderBytes || std::string(bytes.data(), 4) != "RIFF") throw std::runtime_error(file + " is not a WAV file");
    std::vector<std::int16_t> samples;
    for (std::size_t i = HeaderBytes; i + 1 < bytes.size(); i += 2) {
        samples.push_back(static_cast<std::int16_t>(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8));
    }
    return samples;
}

bool Audible(const std::vector<std::int16_t>& samples, std::size_t frame) {
    return std::abs(samples[2 * frame]) > AudibleLevel || std::abs(samples[2 * frame + 1]) > AudibleLevel;
}

std::optional<std::size_t> FirstAudible(const std::vector<std::int16_t>& samples) {
    for (std::size_t frame = 0; frame < samples.size() / 2; ++frame) {
        if (Audible(samples, frame)) return frame;
    }
    return std::nullopt;
}

// Every run of inaudible frames in [first, first + count), as frame intervals.
std::vector<Interval> Gaps(const std::vector<std::int16_t>& samples, std::size_t first, std::size_t count) {
    std::vector<Interval> gaps;
    std::size_t run = 0;
    for (std::size_t frame = first; frame < first + count; ++frame) {
        if (!Audible(samples, frame)) {
            ++run;
        } else if (run > 0) {
            gaps.push_back({static_cast<double>(frame - run), static_cast<double>(frame)});
            run = 0;
        }
    }
    if (run > 0) gaps.push_back({static_cast<double>(first + count - run), static_cast<double>(first + count)});
    return gaps;
}

double Longest(const std::vector<Interval>& intervals) {
    double longest = 0;
    for (const Interval& interval : intervals) longest = std::max(longest, interval.Length());
    return longest;
}

double LongestMs(const std::vector<Interval>& frameGaps) { return Longest(frameGaps) * 1000.0 / Rate; }

// A gap the machine explains: a stall at least as long, from shortly before the gap or during it.
bool AfterStall(const Interval& gapTime, const std::vector<Interval>& stalls) {
    return std::any_of(stalls.begin(), stalls.end(), [&](const Interval& stall) {
        return stall.Length() >= gapTime.Length() && stall.begin <= gapTime.end && stall.end >= gapTime.begin - StallReachSeconds;
    });
}

// The last audible frame: the music ends when the intro does, and what follows is not a gap.
std::size_t LastAudible(const std::vector<std::int16_t>& samples) {
    std::size_t frame = samples.size() / 2;
    while (frame > 0 && !Audible(samples, frame - 1)) --frame;
    return frame;
}

// The control's dropouts in time: every near-silence between its first and last audible frame.
std::vector<Interval> ControlGaps(const Reads& control) {
    std::vector<Interval> times;
    const std::optional<std::size_t> first = FirstAudible(control.samples);
    if (!first) return times;
    for (const Interval& gap : Gaps(control.samples, *first, LastAudible(control.samples) - *first)) {
        times.push_back({control.origin + gap.begin / Rate, control.origin + gap.end / Rate});
    }
    return times;
}

// A gap the server explains: the control dropped out at the same moment.
bool WithControlGap(const Interval& gapTime, const std::vector<Interval>& controlGaps) {
    return std::any_of(controlGaps.begin(), controlGaps.end(), [&](const Interval& controlGap) {
        return controlGap.begin <= gapTime.end + ControlSlackSeconds && controlGap.end >= gapTime.begin - ControlSlackSeconds;
    });
}

double Rms(const std::vector<std::int16_t>& samples, std::size_t first, std::size_t count) {
    double sum = 0;
    for (std::size_t i = 2 * first; i < 2 * (first + count); ++i) sum += static_cast<double>(samples[i]) * samples[i];
    return std::sqrt(sum / static_cast<double>(2 * count));
}

double Milliseconds(std::size_t frames) { return static_cast<double>(frames) * 1000.0 / Rate; }
}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::cerr << "usage: sound_probe RECORDING.raw REFERENCE.wav [CONTROL] < raw-stream\n";
        return 2;
    }
    try {
        const int controlFd = argc == 4 ? open(argv[3], O_RDONLY | O_CLOEXEC) : -1;
        if (argc == 4 && controlFd < 0) throw std::runtime_error(std::string("cannot open ") + argv[3]);
        Reads reads;
        Reads control;
        StallWatch stallWatch;
        const std::vector<Sighting> sightings = Record(argv[1], reads, controlFd, control);
        if (controlFd >= 0) close(controlFd);
        const std::vector<Interval>& stalls = stallWatch.Stop();
        const std::vector<std::int16_t> reference = ReadWavSamples(argv[2]);

        if (sightings.size() < 2 || sightings.back().height != BandFullHeight) throw std::runtime_error("the band was not seen opening");
        const Sighting& first = sightings.front();
        const Sighting& last = sightings.back();
        const double tick = (last.time - first.time) / ((last.height - first.height) / 2.0);
        const double tick101 = first.time - (first.height / 2 - 1) * tick;
        const double tick100 = tick101 - tick;

        const std::optional<std::size_t> start = FirstAudible(reads.samples);
        const std::optional<std::size_t> referenceStart = FirstAudible(reference);
        if (!start || !referenceStart) throw std::runtime_error("no audible sound");
        const double heard = reads.origin + static_cast<double>(*start) / Rate;

        const std::size_t length = std::min(LastAudible(reads.samples) - *start, reference.size() / 2 - *referenceStart);
        const double referenceGapMs = LongestMs(Gaps(reference, *referenceStart, length));
        const std::vector<Interval> controlGaps = ControlGaps(control);
        std::vector<Interval> gaps;
        int machineGaps = 0;
        int serverGaps = 0;
        for (const Interval& gap : Gaps(reads.samples, *start, length)) {
            const Interval gapTime{reads.origin + gap.begin / Rate, reads.origin + gap.end / Rate};
            const bool dropout = gapTime.Length() * 1000 > referenceGapMs + DropoutSlackMs;
            if (dropout && AfterStall(gapTime, stalls)) {
                ++machineGaps;
            } else if (dropout && WithControlGap(gapTime, controlGaps)) {
                ++serverGaps;
            } else {
                gaps.push_back(gap);
            }
        }
        std::cout << "tick_ms=" << tick * 1000 << "\n"
                  << "first_band_height=" << first.height << "\n"
                  << "delay_ms=" << (heard - tick100) * 1000 << "\n"
                  << "first_frame_delay_ms=" << (heard - tick101) * 1000 << "\n"
                  << "music_ms=" << Milliseconds(length) << "\n"
                  << "longest_gap_ms=" << LongestMs(gaps) << "\n"
                  << "reference_gap_ms=" << referenceGapMs << "\n"
                  << "machine_gaps=" << machineGaps << "\n"
                  << "longest_stall_ms=" << Longest(stalls) * 1000 << "\n"
                  << "server_gaps=" << serverGaps << "\n"
                  << "control_gap_ms=" << Longest(controlGaps) * 1000 << "\n"
                  << "level_db=" << 20 * std::log10(Rms(reads.samples, *start, length) / Rms(reference, *referenceStart, length)) << "\n";
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "sound_probe: " << error.what() << "\n";
        return 1;
    }
}
