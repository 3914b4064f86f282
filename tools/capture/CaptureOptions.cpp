/*
 * Turns the capture tool's command line into CaptureOptions and checks the result. Each option
 * that takes a value maps to a setter lambda, which parses its text through ParseNumber,
 * ParseKeyTick or ParseTickList and stores it. --help anywhere wins before any parsing, and
 * --quiet is the only option without a value. After all options are read, rules on the whole line
 * are checked: at least one output, --png-ticks only with --png-dir, no MP4 on standard output,
 * and no two outputs naming one file.
 */
#include "CaptureOptions.h"

#include "os/SameEntry.h"
#include "os/Utf8Path.h"

#include <charconv>
#include <filesystem>
#include <functional>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Only a text that from_chars reads to its very end counts, so an empty text, a leading '+' or
// spaces are reported as not a whole number.
std::int32_t ParseNumber(const std::string& option, std::string_view text, std::int32_t lowest, std::int32_t highest) {
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    const bool wholeNumber = !text.empty() && stop == end;
    // result_out_of_range is let through here so that a long run of digits gets the range message
    // below; for example, '99999999999' is out of range, while '12x' is not a whole number.
    if (!wholeNumber || (error != std::errc() && error != std::errc::result_out_of_range)) {
        throw OptionError(option + ": '" + std::string(text) + "' is not a whole number");
    }
    // Overflow and a value outside [lowest, highest] get the same message, which names both
    // limits.
    if (error == std::errc::result_out_of_range || value < lowest || value > highest) {
        throw OptionError(option + ": " + std::string(text) + " is out of range (" + std::to_string(lowest) + " to " +
                          std::to_string(highest) + ")");
    }
    return value;
}

std::int32_t ParseKeyTick(const std::string& option, std::string_view text) {
    try {
        // Key ticks run from FirstKeyTick up to INT32_MAX - 1.
        return ParseNumber(option, text, FirstKeyTick, INT32_MAX - 1);
    } catch (const OptionError&) {
        // The common mistake deserves its reason rather than a bare range.
        std::int32_t value = 0;
        // Parsed again only to tell a tick that comes too early apart from other errors; for
        // example, '100' says keys start at tick 301, while 'abc' or an overflow rethrows the
        // first message.
        const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error == std::errc() && stop == text.data() + text.size() && value < FirstKeyTick) {
            throw OptionError(option + ": the intro takes keys only from tick " + std::to_string(FirstKeyTick) +
                              " on, not at tick " + std::string(text));
        }
        throw;
    }
}

// A comma-separated list, each item read by parseTick.
template <class ParseTick>
std::vector<std::int32_t> ParseTickList(std::string_view text, const ParseTick& parseTick) {
    // Splits at every comma, so an empty item, as in '5,,7' or after a trailing comma, reaches
    // parseTick as an empty text, which ParseNumber refuses; '301,400' gives 301 and 400.
    std::vector<std::int32_t> ticks;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        // With comma at npos, substr takes the rest of the text.
        ticks.push_back(parseTick(text.substr(start, comma == std::string_view::npos ? comma : comma - start)));
        if (comma == std::string_view::npos) return ticks;
        start = comma + 1;
    }
}

}  // namespace

namespace {

// True when both names lead to one file that is, or will be, a regular file: two outputs would
// write one corrupt file there, or the one committed last would replace the other. A device
// (--wav /dev/null --y4m /dev/null) takes both.
bool OneFile(const std::string& a, const std::string& b) {
    namespace fs = std::filesystem;
    // Errors land in error and are not raised; a path that does not exist yet is not found by
    // status and falls through to the comparison.
    std::error_code error;
    const fs::path pathA = Utf8Path(a);
    const fs::file_status status = fs::status(pathA, error);
    // Only the first name's type is checked: an existing file that is not regular, such as a
    // device, never counts as one file with another name.
    if (fs::exists(status) && !fs::is_regular_file(status)) return false;
    // equivalent covers different names that lead to one existing file, such as a link.
    return SameEntry(a, b) || fs::equivalent(pathA, Utf8Path(b), error);
}

void RefuseOneFileTwice(const CaptureOptions& options) {
    std::vector<std::pair<std::string, std::string>> files;
    if (!options.WavPath.empty()) files.emplace_back("--wav", options.WavPath);
    // '-' means standard output, not a file name, so it takes no part in the comparison.
    if (!options.Y4mPath.empty() && options.Y4mPath != "-") files.emplace_back("--y4m", options.Y4mPath);
    if (!options.Mp4Path.empty()) files.emplace_back("--mp4", options.Mp4Path);
    // Each pair is compared once, earlier option first; for example, --wav and --mp4 both set to
    // a.wav raise '--wav and --mp4 name the same file, a.wav'.
    for (std::size_t i = 0; i < files.size(); ++i) {
        for (std::size_t j = i + 1; j < files.size(); ++j) {
            if (OneFile(files[i].second, files[j].second)) {
                throw OptionError(files[i].first + " and " + files[j].first + " name the same file, " + files[j].second);
            }
        }
    }
}

}  // namespace

CaptureOptions ParseCaptureOptions(const std::vector<std::string>& arguments) {
    CaptureOptions options;
    using Setter = std::function<void(const std::string& option, const std::string& value)>;
    // The setters capture options by reference and get the option's name for their messages. Using
    // an option again replaces its value, except --space, whose ticks add up over its uses.
    const std::map<std::string, Setter, std::less<>> withValue = {
        {"--rate", [&](auto& o, auto& v) { options.Rate = ParseNumber(o, v, 1, HighestRate); }},
        {"--escape",
         [&](auto& o, auto& v) {
             if (v == "auto") {
                 // 'auto' also clears a tick given earlier, so the last --escape wins.
                 options.EscapeTick.reset();
             } else {
                 options.EscapeTick = ParseKeyTick(o, v);
             }
         }},
        {"--space",
         [&](auto& o, auto& v) {
             const auto ticks = ParseTickList(v, [&o](std::string_view item) { return ParseKeyTick(o, item); });
             // Appended, not assigned: '--space 301 --space 400' presses Space on both ticks.
             options.SpaceTicks.insert(options.SpaceTicks.end(), ticks.begin(), ticks.end());
         }},
        {"--frames", [&](auto& o, auto& v) { options.FrameLimit = ParseNumber(o, v, 1, INT32_MAX); }},
        {"--scale", [&](auto& o, auto& v) { options.Scale = ParseNumber(o, v, 1, HighestScale); }},
        {"--png-dir", [&](auto&, auto& v) { options.PngDir = v; }},
        {"--png-ticks",
         [&](auto& o, auto& v) {
             // PNG ticks may start at 0, unlike key ticks, and a later --png-ticks replaces the
             // earlier list.
             options.PngTicks =
                 ParseTickList(v, [&o](std::string_view item) { return ParseNumber(o, item, 0, INT32_MAX - 1); });
         }},
        {"--y4m", [&](auto&, auto& v) { options.Y4mPath = v; }},
        {"--chroma",
         [&](auto& o, auto& v) {
             if (v == "420") {
                 options.Y4mChroma = Chroma::Subsampled420;
             } else if (v == "444") {
                 options.Y4mChroma = Chroma::Full444;
             } else {
                 throw OptionError(o + ": '" + v + "' is neither 420 nor 444");
             }
         }},
        {"--wav", [&](auto&, auto& v) { options.WavPath = v; }},
        {"--mp4", [&](auto&, auto& v) { options.Mp4Path = v; }},
    };

    // Scanned before any parsing, so help wins even beside bad options, and even when it stands as
    // another option's value, as in '--png-dir --help'.
    for (const std::string& argument : arguments) {
        if (argument == "--help" || argument == "-h") {
            options.Help = true;
            return options;
        }
    }
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        // A copy, because a '--name=value' argument is cut down to its name.
        std::string option = arguments[i];
        std::optional<std::string> value;
        // Only an option starting with '--' is split, at its first '='; '--png-dir=a=b' gives
        // 'a=b', while '-q=1' stays whole and is an unknown option.
        if (const std::size_t equals = option.find('='); option.starts_with("--") && equals != std::string::npos) {
            value = option.substr(equals + 1);
            option.resize(equals);
        }
        if (option == "--quiet" || option == "-q") {
            // '--quiet=1' is refused rather than ignored.
            if (value) throw OptionError(option + " takes no value");
            options.Quiet = true;
            continue;
        }
        const auto setter = withValue.find(option);
        if (setter == withValue.end()) throw OptionError("unknown option '" + option + "'");
        if (!value) {
            if (i + 1 == arguments.size()) throw OptionError(option + " needs a value");
            // The next argument is taken as the value as it stands, even when it begins with '--'.
            value = arguments[++i];
        }
        // An empty value, whether given as '--wav=' or as an empty next argument, counts as
        // missing.
        if (value->empty()) throw OptionError(option + " needs a value");
        setter->second(option, *value);
    }

    // Checked only after every option is read, so the order of options on the line does not
    // matter.
    if (options.PngDir.empty() && options.Y4mPath.empty() && options.WavPath.empty() && options.Mp4Path.empty()) {
        throw OptionError("nothing to write: give --png-dir, --y4m, --wav or --mp4");
    }
    if (!options.PngTicks.empty() && options.PngDir.empty()) throw OptionError("--png-ticks needs --png-dir");
    // '-' stands for standard output only with --y4m.
    if (options.Mp4Path == "-") throw OptionError("--mp4 cannot write to standard output");
    // Runs last, once every output path is known.
    RefuseOneFileTwice(options);
    return options;
}

std::string CaptureUsage() {
    // The numbers in this text are written out by hand, not taken from HighestRate, HighestScale
    // and FirstKeyTick, so they must change along with those constants.
    return R"(Usage: velmora-capture [OPTION]...
Renders the intro without a display, frame by frame, exactly as it runs at the given
frame rate, with its music in lockstep. Frame N of the capture is the intro's tick N:
ticks 0 to 100 are black, the music starts at tick 100, the band opens from tick 101.
The text file velmora.dll of the working directory is read as the intro reads it.

Timeline:
  --rate N           frames per second the capture stands for, 1 to 66 (default 60);
                     the intro's speed is its frame rate, and its timer ticks at most
                     every 15 ms
  --escape TICK      press Escape on this tick (301 or later); 'auto' (default) presses
                     it after two whole scroller passes, right after the frame on which
                     the third pass begins
  --space TICK,...   press Space on these ticks (301 or later): the frame-rate read-out,
                     which shows the nominal rate
  --frames N         stop after N frames even if the intro has not closed
                     (default: the capture ends with the frame on which it closes)

Output (at least one):
  --png-dir DIR      numbered PNG frames DIR/frame-NNNNNN.png (NNNNNN is the tick)
  --png-ticks T,...  write only these ticks' PNG frames
  --y4m FILE         an uncompressed YUV4MPEG2 stream to FILE, or '-' for standard
                     output; BT.601 studio range, exact integer conversion
  --chroma 444|420   the stream's chroma: 444 full (default), or 420 subsampled by
                     averaging each 2x2 block (centred, C420jpeg)
  --wav FILE         the music, 44100 Hz stereo 16-bit, from tick 100's time on
  --mp4 FILE         H.264 + AAC through ffmpeg (needs Debian's ffmpeg installed)
  --scale N          whole pixel factor with nearest-neighbour pixels, 1 to 8
                     (default 1 = 320x240)

  --quiet            no progress bar on standard error
  --help             this text
)";
}
