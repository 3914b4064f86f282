#include "PagePreview.h"

#include "platform/RgbaRows.h"

#include <unistd.h>

#include <climits>

namespace {

// The intro reads velmora.dll from the working folder: the preview's own while it steps, and the
// live intro's ("/") again after, so that neither ever reads the other's texts.
class InFolder {
public:
    explicit InFolder(const char* folder) {
        if (getcwd(previous_, sizeof previous_) == nullptr) previous_[0] = '\0';
        entered_ = chdir(folder) == 0;
    }
    ~InFolder() {
        if (entered_ && previous_[0] != '\0') chdir(previous_);
    }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    char previous_[PATH_MAX];
    bool entered_ = false;
};

}  // namespace

const std::uint8_t* PagePreview::Restart() {
    InFolder folder(Folder);
    intro_ = std::make_unique<HeadlessIntro>(StepPace::PerSecond(60));
    intro_->CreateForm();
    // Step by step as a stepped run goes, so that its frame is the capture's frame of that tick.
    for (std::int32_t tick = 0; tick <= ShownTick; ++tick) intro_->Step();
    return Widened();
}

const std::uint8_t* PagePreview::Step() {
    if (!intro_) return nullptr;
    InFolder folder(Folder);
    intro_->Step();
    return Widened();
}

const std::uint8_t* PagePreview::Widened() {
    const FrameView frame = intro_->Frame();
    rgba_.resize(frame.Pixels.size() * 4);
    WidenToRgba(frame.Pixels.data(), rgba_.data(), frame.Pixels.size());
    return rgba_.data();
}
