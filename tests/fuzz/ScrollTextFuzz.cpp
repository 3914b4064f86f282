// Fuzzes the scroll-text file: whatever velmora.dll holds at start-up and when it is read again
// at the end of a scroller pass, reading it, building the scroller and the title from it and
// running the scroller must stay inside the arrays and end.
#include "MainUnit.h"
#include "effects/Glyphs.h"
#include "headless/HeadlessIntro.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

// A private directory that the intro runs in. It is entered only while an input runs, since
// libFuzzer reads its corpus and writes its findings relative to the directory it started in,
// and it goes, with everything in it, when the fuzzer ends.
class Workspace {
public:
    Workspace() {
        std::string pattern = (std::filesystem::temp_directory_path() / "velmora-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        path_ = pattern;
    }
    ~Workspace() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    // Inside the workspace for as long as the object lives.
    class Visit {
    public:
        explicit Visit(const std::filesystem::path& path) : previous_(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
            if (previous_ < 0 || chdir(path.c_str()) != 0) std::abort();
        }
        ~Visit() {
            if (fchdir(previous_) != 0) std::abort();
            close(previous_);
        }
        Visit(const Visit&) = delete;
        Visit& operator=(const Visit&) = delete;

    private:
        int previous_;
    };
    Visit Enter() const { return Visit(path_); }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

void WriteTextFile(const std::string& bytes) {
    std::ofstream("velmora.dll", std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The intro, created in the workspace; the music's private directory lands there too.
struct Harness {
    Harness() {
        setenv("TMPDIR", workspace.Path().c_str(), 1);
        const auto inside = workspace.Enter();
        intro = std::make_unique<HeadlessIntro>(StepPace::PerSecond(60));
        form = &intro->CreateForm();
    }
    ~Harness() {
        const auto inside = workspace.Enter();
        intro.reset();
    }
    Workspace workspace;
    std::unique_ptr<HeadlessIntro> intro;
    TfrmMain* form = nullptr;
};

void RunFrames(TfrmMain& form, int frames) {
    for (int frame = 0; frame < frames; ++frame) {
        form.StepScroller();
        form.StepTitle();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Harness harness;
    const auto inside = harness.workspace.Enter();
    TfrmMain& form = *harness.form;
    // The input is two files: the one read at start-up and the one read when the pass ends.
    FuzzedDataProvider input(data, size);
    WriteTextFile(input.ConsumeRandomLengthString());
    const std::string atPassEnd = input.ConsumeRemainingBytesAsString();

    form.BuildScroller();
    form.BuildTitle();
    if (form.ScrollCount > TfrmMain::ScrollCapacity) std::abort();
    RunFrames(form, 64);

    // On to the last window of the pass, so the next move of the line starts a new pass.
    WriteTextFile(atPassEnd);
    form.ScrollFirst = std::max(form.ScrollFirst, form.ScrollCount - 46);
    form.ScrollDelay = 0;
    RunFrames(form, GlyphWidth + 1);
    if (form.ScrollFirst != 1) std::abort();  // the pass did not end: the re-read was missed
    if (form.ScrollCount > TfrmMain::ScrollCapacity) std::abort();
    RunFrames(form, 64);
    return 0;
}
