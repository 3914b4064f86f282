// The library's exported entry points: a thin C layer over one MusicPlayer and its output.
#define BASSMOD_PROTOTYPES
#include "bassmod_api.h"

#include "AudioOutput.h"
#include "FileRange.h"
#include "MusicPlayer.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace {

// The entry points may be called from any thread; this lock keeps the player and the output
// from being replaced under a concurrent call. The audio thread never takes it.
std::mutex apiMutex;
std::unique_ptr<MusicPlayer> player;  // exists while the output is open
std::unique_ptr<AudioOutput> output;

// Plain globals, not thread-local: a thread-local block of a library that is loaded and unloaded
// at run time outlives the library in threads that used it.
std::atomic<std::int32_t> lastError = BASSMOD_OK;
std::string returnedText;  // keeps a returned string alive until the next call that returns one

// Records the reason for BASSMOD_ErrorGetCode and returns 0, so an entry point's refusal can be
// written as return Fail(...).
std::int32_t Fail(std::int32_t error) {
    lastError = error;
    return 0;
}

// Clears the last error and returns 1, the entry points' success value.
std::int32_t Succeed() {
    lastError = BASSMOD_OK;
    return 1;
}

// The player, or nullptr with BASSMOD_ERROR_NO_INIT set.
MusicPlayer* InitialisedPlayer() {
    // Fail is called only for its effect on lastError; the nullptr that follows is the refusal.
    if (!player) Fail(BASSMOD_ERROR_NO_INIT);
    return player.get();
}

// The player when a module is loaded, or nullptr with the reason set.
MusicPlayer* PlayerWithMusic() {
    MusicPlayer* found = InitialisedPlayer();
    // A loaded module is needed as well; with no player at all, InitialisedPlayer has already set
    // NO_INIT and nullptr passes through.
    if (found != nullptr && !found->Loaded()) {
        Fail(BASSMOD_ERROR_NO_MUSIC);
        return nullptr;
    }
    return found;
}

// Maps a member function's bool onto the 1/0 convention, setting the given error for a false
// result.
std::int32_t Result(bool ok, std::int32_t error) { return ok ? Succeed() : Fail(error); }

// Runs an entry point's work under the lock. Nothing may escape through the C interface (an
// exception there ends the host): whatever the work throws becomes a refusal.
template <typename Result, typename Work>
Result Guarded(Result refused, Work&& work) noexcept {
    // The lock is taken inside the try, so a failure to lock is refused the same way as a throw
    // from the work. The mutex is not recursive: work must not call another entry point.
    try {
        const std::lock_guard lock(apiMutex);
        return work();
    } catch (...) {
        Fail(BASSMOD_ERROR_UNKNOWN);
        return refused;
    }
}

// For entry points that return nothing: the work is wrapped to return a dummy 0, so the same catch
// applies.
template <typename Work>
void Guarded(Work&& work) noexcept {
    Guarded(0, [&] {
        work();
        return 0;
    });
}

// A setting of the open player, refused outside lowest..highest.
template <typename Value>
std::int32_t SetInRange(Value value, Value lowest, Value highest, void (MusicPlayer::*apply)(Value)) {
    // The player check comes before the range check, so without Init the error is NO_INIT even for
    // an out-of-range value. After Init, SetVolume(150) is refused with PARAMETER and leaves the
    // volume as it was.
    return Guarded(0, [&] {
        MusicPlayer* found = InitialisedPlayer();
        if (found == nullptr) return 0;
        if (value < lowest || value > highest) return Fail(BASSMOD_ERROR_PARAMETER);
        (found->*apply)(value);
        return Succeed();
    });
}

}  // namespace

extern "C" {

// Needs no player and takes no lock, so it leaves lastError untouched.
uint32_t BASSMOD_GetVersion(void) { return BASSMOD_VERSION; }

const char* BASSMOD_GetDeviceDescription(int32_t device) {
    return Guarded<const char*>(nullptr, [&]() -> const char* {
        // The name is kept in returnedText so the pointer stays valid after return; an empty name
        // marks a device number past the last.
        returnedText = AudioOutput::DeviceName(device);
        if (returnedText.empty()) {
            Fail(BASSMOD_ERROR_DEVICE);
            return nullptr;
        }
        Succeed();
        return returnedText.c_str();
    });
}

int32_t BASSMOD_ErrorGetCode(void) { return lastError; }

int32_t BASSMOD_Init(int32_t device, uint32_t frequency, uint32_t flags) {
    return Guarded(0, [&] {
        // Only one player and output may exist at a time; BASSMOD_Free must come before a second
        // Init.
        if (player) return Fail(BASSMOD_ERROR_ALREADY);
        // No flags are accepted, and the rate must lie within 8000..192000, so 44100 passes and
        // 4000 is refused.
        if (flags != 0 || frequency < 8000 || frequency > 192000) return Fail(BASSMOD_ERROR_PARAMETER);
        std::string deviceName;
        // Device numbers: above 0 names a device looked up by DeviceName, 0 and -1 take the
        // default, and below -1 is refused.
        if (device > 0) {
            deviceName = AudioOutput::DeviceName(device);
            if (deviceName.empty()) return Fail(BASSMOD_ERROR_DEVICE);
        } else if (device < -1) {
            return Fail(BASSMOD_ERROR_DEVICE);
        }
        // The player is made first because the output mixes from it. It is published only once
        // Open succeeds, so a refused output leaves player empty and Init may be called again.
        auto created = std::make_unique<MusicPlayer>(static_cast<std::int32_t>(frequency));
        std::string error;
        output = AudioOutput::Open(device > 0 ? deviceName.c_str() : nullptr, static_cast<std::int32_t>(frequency),
                                   *created, error);
        if (!output) return Fail(BASSMOD_ERROR_DRIVER);
        player = std::move(created);
        return Succeed();
    });
}

void BASSMOD_Free(void) {
    Guarded([] {
        // Fading before the reset keeps the stop from clicking. The output goes before the player
        // because its callback mixes from the player.
        if (output) output->FadeOut();
        output.reset();  // no callback runs after this, so the player can go
        player.reset();
        Succeed();
    });
}

float BASSMOD_GetCPU(void) {
    return Guarded(0.0F, [] {
        const MusicPlayer* found = InitialisedPlayer();
        if (found == nullptr) return 0.0F;
        Succeed();
        return found->CpuShare();
    });
}

int32_t BASSMOD_GetVolume(void) {
    return Guarded(-1, [] {
        const MusicPlayer* found = InitialisedPlayer();
        if (found == nullptr) return -1;
        Succeed();
        return found->Volume();
    });
}

int32_t BASSMOD_SetVolume(int32_t volume) { return SetInRange(volume, 0, 100, &MusicPlayer::SetVolume); }

int32_t BASSMOD_MusicLoad(int32_t memory, const void* file, uint32_t offset, uint32_t length, uint32_t flags) {
    return Guarded(0, [&] {
        MusicPlayer* found = InitialisedPlayer();
        if (found == nullptr) return 0;
        if (file == nullptr) return Fail(BASSMOD_ERROR_PARAMETER);
        std::optional<std::vector<std::uint8_t>> fileData;
        std::span<const std::uint8_t> data;
        if (memory != 0) {
            if (length == 0) return Fail(BASSMOD_ERROR_PARAMETER);
            // Memory mode takes length bytes from offset bytes into the caller's buffer, without
            // copying them before Load.
            data = {static_cast<const std::uint8_t*>(file) + offset, length};
        } else {
            // File mode: file is a path, and ReadFileRange returns the bytes or nothing when it
            // cannot read them. A failed read unloads whatever module was loaded before.
            fileData = ReadFileRange(static_cast<const char*>(file), offset, length);
            if (!fileData) {
                found->Unload();
                return Fail(BASSMOD_ERROR_FILE);
            }
            data = *fileData;
        }
        // data points into fileData or the caller's memory, both alive until Load returns.
        return Result(found->Load(data, flags), BASSMOD_ERROR_FORMAT);
    });
}

void BASSMOD_MusicFree(void) {
    Guarded([] {
        // Keeps the player and output open; only the module goes, so Load can follow without
        // another Init.
        if (output) output->FadeOut();
        if (player) player->Unload();
        Succeed();
    });
}

int32_t BASSMOD_MusicPlay(void) {
    return Guarded(0, [] {
        MusicPlayer* found = PlayerWithMusic();
        return found != nullptr ? Result(found->Play(), BASSMOD_ERROR_NO_MUSIC) : 0;
    });
}

int32_t BASSMOD_MusicPlayEx(uint32_t position, int32_t flags) {
    return Guarded(0, [&] {
        MusicPlayer* found = PlayerWithMusic();
        if (found == nullptr) return 0;
        // 0xFFFFFFFF for the position and -1 for the flags each pass as nullopt, leaving that
        // choice to the player.
        const auto from = position == 0xFFFFFFFF ? std::nullopt : std::optional<std::uint32_t>(position);
        const auto with =
            flags == -1 ? std::nullopt : std::optional<std::uint32_t>(static_cast<std::uint32_t>(flags));
        return Result(found->Play(from, with), BASSMOD_ERROR_PARAMETER);
    });
}

int32_t BASSMOD_MusicSetAmplify(uint32_t amplify) { return SetInRange(amplify, 0u, 100u, &MusicPlayer::SetAmplify); }

int32_t BASSMOD_MusicSetPanSep(uint32_t separation) {
    return SetInRange(separation, 0u, 100u, &MusicPlayer::SetStereoSeparation);
}

int32_t BASSMOD_MusicSetPositionScaler(uint32_t scaler) {
    return SetInRange(scaler, 1u, 256u, &MusicPlayer::SetPositionScaler);
}

uint32_t BASSMOD_MusicIsActive(void) {
    // Needs no Init: without a player it reports BASSMOD_STOPPED and still succeeds.
    return Guarded<uint32_t>(BASSMOD_STOPPED, [] {
        Succeed();
        return player ? player->State() : BASSMOD_STOPPED;
    });
}

int32_t BASSMOD_MusicStop(void) {
    return Guarded(0, [] {
        MusicPlayer* found = PlayerWithMusic();
        return found != nullptr ? Result(found->Stop(), BASSMOD_ERROR_NO_MUSIC) : 0;
    });
}

int32_t BASSMOD_MusicPause(void) {
    return Guarded(0, [] {
        MusicPlayer* found = PlayerWithMusic();
        return found != nullptr ? Result(found->Pause(), BASSMOD_ERROR_NO_MUSIC) : 0;
    });
}

uint32_t BASSMOD_MusicGetLength(int32_t playTime) {
    return Guarded<uint32_t>(0xFFFFFFFF, [&]() -> uint32_t {
        MusicPlayer* found = PlayerWithMusic();
        if (found == nullptr) return 0xFFFFFFFF;
        // A non-zero playTime asks for milliseconds; zero asks for the number of orders.
        const auto length = playTime != 0 ? found->LengthInMs() : found->LengthInOrders();
        Succeed();
        // A length the player cannot give comes back as 0xFFFFFFFF while lastError says OK.
        return length.value_or(0xFFFFFFFF);
    });
}

int32_t BASSMOD_MusicSetPosition(uint32_t position) {
    return Guarded(0, [&] {
        MusicPlayer* found = PlayerWithMusic();
        return found != nullptr ? Result(found->SetPosition(position), BASSMOD_ERROR_PARAMETER) : 0;
    });
}

uint32_t BASSMOD_MusicGetPosition(void) {
    return Guarded<uint32_t>(0xFFFFFFFF, []() -> uint32_t {
        MusicPlayer* found = PlayerWithMusic();
        if (found == nullptr) return 0xFFFFFFFF;
        Succeed();
        return found->Position().value_or(0xFFFFFFFF);
    });
}

uint32_t BASSMOD_MusicSetSync(uint32_t type, uint32_t param, BASSMOD_SyncProc proc, void* user) {
    return Guarded<uint32_t>(0, [&]() -> uint32_t {
        MusicPlayer* found = PlayerWithMusic();
        if (found == nullptr) return 0;
        // Only position and end syncs are accepted, and each needs a callback.
        if (proc == nullptr || (type != BASSMOD_SYNC_POSITION && type != BASSMOD_SYNC_END)) {
            return static_cast<uint32_t>(Fail(BASSMOD_ERROR_PARAMETER));
        }
        const std::uint32_t handle = found->AddSync(type, param, proc, user);
        // AddSync's handle 0 means no slot was free, so a handle returned with success is never 0.
        if (handle == 0) return static_cast<uint32_t>(Fail(BASSMOD_ERROR_NO_SLOT));
        Succeed();
        return handle;
    });
}

int32_t BASSMOD_MusicRemoveSync(uint32_t sync) {
    return Guarded(0, [&] {
        MusicPlayer* found = PlayerWithMusic();
        return found != nullptr ? Result(found->RemoveSync(sync), BASSMOD_ERROR_PARAMETER) : 0;
    });
}

const char* BASSMOD_MusicGetName(void) {
    return Guarded<const char*>("", [] {
        // Without Init this returns an empty name and success rather than NO_INIT.
        returnedText = player ? player->Name() : std::string();
        Succeed();
        return returnedText.c_str();
    });
}

}  // extern "C"
