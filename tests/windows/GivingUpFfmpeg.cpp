// A stand-in for ffmpeg.exe that gives up at once, as one built without libx264 does: it says so
// on its standard error, reads nothing, and ends with the status FAKE_FFMPEG_STATUS names.
#include <cstdio>
#include <cstdlib>

int main() {
    std::fputs("Unknown encoder 'libx264'\n", stderr);
    const char* status = std::getenv("FAKE_FFMPEG_STATUS");
    return status != nullptr ? std::atoi(status) : 1;
}
