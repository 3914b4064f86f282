#include "BassMOD.h"

#include "BASSMOD_Dynamic.h"
#include "MusicSettings.h"
#include "os/Exception.h"

#include <cstdlib>

namespace {

constexpr const char* ModuleFileName = "Module.mod";

// Every file a run writes into a private directory of its own: a later run's sweep removes these
// and no other.
std::vector<std::string> PrivateFileNames(const std::string& dllName) { return {dllName, ModuleFileName}; }

std::string SoundOutputError(std::int32_t code) {
    switch (code) {
    case BASSMOD_ERROR_DEVICE: return "there is no such output device";
    case BASSMOD_ERROR_DRIVER: return "the audio system has no device for it or refused it";
    default: return "the music library's error " + std::to_string(code);
    }
}

std::string TuneLoadError(std::int32_t code) {
    switch (code) {
    case BASSMOD_ERROR_FILE: return "it cannot be read";
    case BASSMOD_ERROR_FORMAT: return "it is not a module the music library can play";
    default: return "the music library's error " + std::to_string(code);
    }
}

}  // namespace

TBassMOD::TBassMOD(TObject* /*Owner*/, std::span<const std::uint8_t> libraryImage)
    // Kept: the library keeps the file name the intro has always written, though on Linux it is
    // a shared object: the loader goes by the path, not by the ending.
    : FDllName("BassMod.dll"), libraryImage_(libraryImage) {
    if (libraryImage_.empty()) return;  // nothing will ever be written
    FTempDir = GetTempDirectory();
    if (!FTempDir.empty()) FModuleFile = FTempDir + ModuleFileName;
}

std::string TBassMOD::GetTempDirectory() {
    if (!privateDir_ && !privateDirError_) {
        // Ours: fixed names in the shared temp directory would let another user plant the library
        // we load or a link we write through; a directory of our own leaves them nothing to aim at.
        try {
            privateDir_ = std::make_unique<TempDir>("velmora", PrivateFileNames(FDllName));
        } catch (const Exception& error) {
            privateDirError_ = error;
        }
    }
    return privateDir_ ? privateDir_->Path() : std::string();
}

bool TBassMOD::PlayModule(std::span<const std::uint8_t> block) {
    FActive = false;
    if (libraryImage_.empty()) return false;
    if (FTempDir.empty()) throw *privateDirError_;
    WriteBlockToFile(FDllName, libraryImage_);
    WriteBlockToFile(ModuleFileName, block);
    if (!BindLibrary()) {
        UnbindMusicLibrary();
        return false;
    }
    bound_ = true;
    bool outputOpen = false;
    if (BASSMOD_GetVersion() != 0x70000) {
        BASSMOD_Free();
    } else if (BASSMOD_Init(-1, MusicMixRate, 0) == 0) {
        Report("no sound: the sound output cannot be opened (" + SoundOutputError(BASSMOD_ErrorGetCode()) +
               "); the intro goes on without music");
        BASSMOD_Free();
    } else {
        outputOpen = true;
    }
    // Loaded even after a failed start of the output: the library decides whether it can play.
    // Ours: the library gets the tune through the private directory's handle, as the library
    // itself was loaded: by its path it could open a file planted under a name someone has
    // taken over.
    const FileHandle tune = privateDir_->OpenFile(ModuleFileName);
    if (tune.Valid() && BASSMOD_MusicLoad(0, PrivatePath(tune, ModuleFileName).c_str(), 0, 0, MusicFlags) != 0) {
        BASSMOD_MusicPlay();
        FActive = true;
    } else if (outputOpen) {
        Report("no music: the tune cannot be loaded from " + FModuleFile + " (" +
               (tune.Valid() ? TuneLoadError(BASSMOD_ErrorGetCode()) : std::string("it cannot be opened")) + ")");
        // Ours: an output with nothing to play is closed at once rather than kept streaming
        // silence until the intro ends, as the stop only frees a tune that plays.
        BASSMOD_Free();
    }
    return FActive;
}

std::string TBassMOD::PrivatePath(const FileHandle& file, const std::string& name) const {
    const std::string byHandle = MusicLibraryLoader::PathOf(file);
    return byHandle.empty() ? FTempDir + name : byHandle;
}

bool TBassMOD::BindLibrary() {
    const FileHandle written = privateDir_->OpenFile(FDllName);
    // Without /proc no handle has a path, and the library goes by its name in the private directory.
    const bool byHandle = !written.Valid() || !MusicLibraryLoader::PathOf(written).empty();
    if (byHandle ? BindMusicLibraryFile(written) : BindMusicLibrary(FTempDir, FDllName)) return true;
    const std::string reason = MusicLibraryBindError();
    // Ours: a temp directory mounted noexec refuses to map the library; memory and the user's
    // runtime directory usually allow it.
    if (BindMusicLibraryImage(libraryImage_)) return true;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime != '\0') {
        try {
            // Removed again at once: the loaded library lives on in its mapping.
            const TempDir elsewhere("velmora", PrivateFileNames(FDllName), runtime);
            elsewhere.WriteFile(FDllName, libraryImage_);
            if (BindMusicLibraryFile(elsewhere.OpenFile(FDllName))) return true;
        } catch (const Exception&) {
            // the runtime directory is no way out either
        }
    }
    Report("no music: the music library cannot be loaded from " + FTempDir + " (" + reason + "); " +
           (byHandle ? std::string("set ") + TempDir::PathVariable() + " to a directory that allows programs"
                     : "/proc is not mounted, and loading it from anywhere else needs it"));
    return false;
}

void TBassMOD::Report(const std::string& text) const {
    if (ReportProblem) ReportProblem(text);
}

void TBassMOD::StopModule() {
    if (FActive) {
        BASSMOD_MusicFree();
        BASSMOD_Free();
        FActive = false;
    }
    // Ours: released after a failed start too (no sound output, a tune refused), and before the
    // files go: Windows deletes no library file while it is loaded.
    if (bound_) {
        UnbindMusicLibrary();
        bound_ = false;  // a second stop must not reach the released library
    }
    // Whatever happened before, nothing of this run stays in the temp directory.
    DeleteTempFiles();
    if (privateDir_) privateDir_->Remove();
}

void TBassMOD::DeleteTempFiles() {
    if (!privateDir_) return;
    privateDir_->RemoveFile(ModuleFileName);
    privateDir_->RemoveFile(FDllName);
}

void TBassMOD::WriteBlockToFile(const std::string& fileName, std::span<const std::uint8_t> block) {
    privateDir_->WriteFile(fileName, block);
}
