// The editor's preview: a second intro, headless and silent, that reads its texts from a folder
// of its own. It never touches the live intro: its own screen, clock and form, no music, and the
// working folder is its own only while it runs.
#pragma once

#include "headless/HeadlessIntro.h"

#include <cstdint>
#include <memory>
#include <vector>

class PagePreview {
public:
    // The folder whose velmora.dll the preview reads; none there means the built-in texts.
    static constexpr const char* Folder = "/preview";
    // The first tick that shows the whole title and the scroll text's head coming in.
    static constexpr std::int32_t ShownTick = 320;

    // A new preview from the folder's texts, stepped to ShownTick: that frame, RGBA.
    const std::uint8_t* Restart();
    // The next tick's frame, RGBA; nullptr without a preview.
    const std::uint8_t* Step();
    void End() { intro_.reset(); }

private:
    const std::uint8_t* Widened();

    std::unique_ptr<HeadlessIntro> intro_;
    std::vector<std::uint8_t> rgba_;
};
