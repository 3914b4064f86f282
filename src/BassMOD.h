// The music player component: writes the music library and the tune to a private temp
// directory, binds the library and plays the tune in the background.
#pragma once

#include "os/TempDir.h"
#include "os/Exception.h"
#include "platform/Types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

// The music library's file image, written out as the library file.
extern const std::span<const std::uint8_t> LibraryImage;

class TBassMOD final : public TObject {
public:
    // libraryImage is the library written out and bound: the intro's own unless a test hands a
    // stub. Empty, there is no library: nothing is written and no music plays.
    explicit TBassMOD(TObject* Owner, std::span<const std::uint8_t> libraryImage = LibraryImage);

    // This run's private directory inside the system temp directory, ending in '/'; empty when
    // it cannot be created.
    std::string GetTempDirectory();

    // Writes both files, binds the library, starts the tune; true when playback started.
    // Raises Exception when a temp file cannot be written; nothing is bound then.
    bool PlayModule(std::span<const std::uint8_t> block);
    // Stops the tune when playback started and releases the library when it was bound; removes
    // the temp files and the private directory in every case.
    void StopModule();
    void DeleteTempFiles();
    // Writes block as the file fileName of the private directory, through the directory's handle.
    void WriteBlockToFile(const std::string& fileName, std::span<const std::uint8_t> block);

    // Where the component says what keeps the music from playing (no sound output, a library that
    // cannot be loaded), in a line of its own words; nothing is said while unset.
    std::function<void(const std::string&)> ReportProblem;

    std::string FDllName;
    std::string FTempDir;
    std::string FModuleFile;
    bool FActive = false;

private:
    // Binds the library written to the private directory, or the same bytes in memory or in the
    // user's runtime directory when the temp directory does not allow programs.
    bool BindLibrary();
    // The path the library is given for a file of the private directory: its handle's, so that a
    // name taken over is never followed; where the system has none (no /proc), its name in the
    // directory, which only this user can change (mode 0700).
    std::string PrivatePath(const FileHandle& file, const std::string& name) const;
    void Report(const std::string& text) const;

    std::span<const std::uint8_t> libraryImage_;
    std::unique_ptr<TempDir> privateDir_;
    std::optional<Exception> privateDirError_;  // why there is no private directory
    bool bound_ = false;                        // this player bound the library, which stays until the stop
};
