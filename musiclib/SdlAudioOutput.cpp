#include "SdlAudioOutput.h"

#include "os/HostProcess.h"

#include <SDL.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

// 186 ms at 44.1 kHz. Through the PulseAudio protocol SDL asks for one buffer of latency and
// the server keeps only part of it in hand: PulseAudio half of it, pipewire-pulse (buffer - 40
// ms) / 2, which left 26 ms of 4,096 frames, and a busy machine underran that. 8,192 frames
// leave 73 ms there. The start does not pay for the size, as the first buffer waits for the music.
constexpr std::int64_t BufferFrames = 8192;
// Two of SDL's drivers mix on the thread that must answer every period of the output: PipeWire's
// inside one period of its graph, where mixing 8,192 frames (about 6.5 ms) outlasts a 5 ms period
// and that period goes out silent; and WASAPI's, which hands Windows one 10 ms period at a time
// into a buffer of three, so one mix of 8,192 frames on a busy thread left it 20-30 ms without
// sound (under Wine). 1,024 frames mix in under a millisecond.
constexpr std::int64_t PeriodBufferFrames = 1024;
constexpr const char* PeriodDrivers[] = {"pipewire", "wasapi"};

std::int64_t BufferFramesFor(const char* driver) {
    if (driver == nullptr) return BufferFrames;
    for (const char* periodDriver : PeriodDrivers) {
        if (SDL_strcmp(driver, periodDriver) == 0) return PeriodBufferFrames;
    }
    return BufferFrames;
}
// Buffers the device asks for after the ramp before it may close: by then the ramp has left
// SDL's buffer for the device's own.
constexpr std::uint64_t BuffersAfterFade = 2;
// A device asks for a buffer every buffer's length, a little late at worst on a busy machine; one
// that has asked for none in this many has stopped taking sound (its server is frozen, say).
constexpr std::int64_t BuffersOfSilence = 2;
// A sound server that answers at all opens a stream within a few milliseconds, even on a busy
// machine; the wait only decides whether a refusal can still be told to the caller.
constexpr auto OpenWait = 100ms;
// The device asks for its first buffer as soon as it opens, a moment before its owner has loaded
// the music and started it. A buffer of silence handed over then would stand in the server's
// queue ahead of the tune and delay it by that buffer's length; so the first buffer waits for
// the music this long at most (an owner that opens early and plays late gets silence, as before).
// SDL itself still sends a buffer of silence now and then: when its audio thread comes round
// before the device it opened paused has been started (about one open in ten here).
constexpr auto MusicStartWait = 1s;
// A device that answers lets go within about three buffers (SDL's dummy output: 550 ms); a server
// that has stopped never does. One that has stopped taking sound is given a buffer's length more.
constexpr auto CloseWait = 1s;
// How often the device is looked at for a refusal or a loss SDL does not report: a line on stderr
// within a second is soon enough.
constexpr auto WatchPeriod = 250ms;
// A device still opening after this long has a sound server that does not answer.
constexpr auto OpenAnswerWait = 2s;

// When no part of the program uses SDL any more, SDL's remaining globals go too: the library may
// be unloaded next, and SDL with it.
void QuitSdlWhenUnused() {
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

// Gives back a successful SDL_InitSubSystem of the audio. Only then: quitting a subsystem that
// failed to start would take away a reference that the program's video holds on SDL's events.
void ReleaseAudio() {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    QuitSdlWhenUnused();
}

// Leaves a thread waiting on a sound server that does not answer. It runs this library's code
// again when it wakes, so the library stays mapped for the rest of the process, whatever the
// program unloads.
void LeaveBehind(std::thread& waiting) {
    waiting.detach();
    PinThisLibrary();
}

// The mixer shows the stream under the program's name ("SDL Application" otherwise); names the
// user sets in SDL's environment variables win.
void NameStreamAfterProgram() {
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, ProgramName());
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, ProgramName());
}

// SDL keeps an error message per thread and frees it only on threads it started itself; a thread
// of ours that called SDL gives it back when it ends.
struct SdlThreadState {
    SdlThreadState() = default;
    SdlThreadState(const SdlThreadState&) = delete;
    SdlThreadState& operator=(const SdlThreadState&) = delete;
    ~SdlThreadState() { SDL_TLSCleanup(); }
};

}  // namespace

struct SdlAudioOutput::Device {
    enum class Phase { Opening, Open, Refused, Abandoned, Closed };

    std::mutex mutex;
    std::condition_variable changed;
    Phase phase = Phase::Opening;
    std::atomic<std::int64_t> bufferFrames{BufferFrames};  // as opened: the driver decides
    SDL_AudioDeviceID id = 0;
    std::string error;

    // Runs on a thread of its own: opens the device and starts it, unless its owner has gone
    // meanwhile; then a device that opens after all is closed again unheard.
    static void Open(const std::shared_ptr<Device>& device, const std::optional<std::string>& name,
                     SDL_AudioSpec wanted) {
        const SdlThreadState threadState;
        std::string error;
        SDL_AudioDeviceID id = 0;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = SDL_GetError();
            QuitSdlWhenUnused();
        } else {
            wanted.samples = static_cast<Uint16>(BufferFramesFor(SDL_GetCurrentAudioDriver()));
            device->bufferFrames.store(wanted.samples, std::memory_order_release);
            // No allowed changes: SDL converts to whatever the device wants, the mixer always sees this format.
            id = SDL_OpenAudioDevice(name ? name->c_str() : nullptr, 0, &wanted, nullptr, 0);
            if (id == 0) {
                error = SDL_GetError();
                ReleaseAudio();
            }
        }
        std::unique_lock lock(device->mutex);
        if (device->phase == Phase::Abandoned) {
            lock.unlock();
            if (id != 0) Close(device, id);
            return;
        }
        device->id = id;
        device->error = error;
        device->phase = id != 0 ? Phase::Open : Phase::Refused;
        lock.unlock();
        // Started at once, before SDL's audio thread comes round to sending silence for a device
        // still paused; and with the lock let go, as starting waits for a buffer SDL is filling,
        // whose wait for the music must not keep the owner from hearing of the open.
        if (id != 0) SDL_PauseAudioDevice(id, 0);
        device->changed.notify_all();
    }

    static void Close(const std::shared_ptr<Device>& device, SDL_AudioDeviceID id) {
        const SdlThreadState threadState;
        SDL_CloseAudioDevice(id);
        ReleaseAudio();
        const std::lock_guard lock(device->mutex);
        device->phase = Phase::Closed;
        device->changed.notify_all();
    }
};

SdlAudioOutput::SdlAudioOutput(MusicPlayer& player, std::int32_t sampleRate)
    : AudioOutput(player, sampleRate),
      device_(std::make_shared<Device>()),
      lastFill_(std::chrono::steady_clock::now().time_since_epoch().count()) {}

std::chrono::nanoseconds SdlAudioOutput::Buffers(std::int64_t count) const {
    return std::chrono::nanoseconds(count * device_->bufferFrames.load(std::memory_order_acquire) * 1'000'000'000 /
                                    sampleRate_);
}

bool SdlAudioOutput::TakingSound() const {
    const std::chrono::steady_clock::time_point lastFill{
        std::chrono::steady_clock::duration(lastFill_.load(std::memory_order_acquire))};
    return std::chrono::steady_clock::now() - lastFill < Buffers(BuffersOfSilence);
}

// SDL calls this on its audio thread; nothing may throw across it.
void SdlAudioOutput::FillBuffer(void* userdata, Uint8* stream, int length) noexcept {
    auto* output = static_cast<SdlAudioOutput*>(userdata);
    if (output->buffersFilled_.load(std::memory_order_acquire) == 0) output->AwaitMusic();
    output->FeedBlock(reinterpret_cast<std::int16_t*>(stream),
                      static_cast<std::size_t>(length) / (2 * sizeof(std::int16_t)));
    output->lastFill_.store(std::chrono::steady_clock::now().time_since_epoch().count(), std::memory_order_release);
    output->buffersFilled_.fetch_add(1, std::memory_order_release);
}

void SdlAudioOutput::AwaitMusic() const {
    const auto giveUp = std::chrono::steady_clock::now() + MusicStartWait;
    while (player_.State() != BASSMOD_PLAYING && !closing_.load(std::memory_order_acquire) &&
           std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(1ms);
    }
}

std::unique_ptr<AudioOutput> AudioOutput::Open(const char* deviceName, std::int32_t sampleRate, MusicPlayer& player,
                                               std::string& error) {
    NameStreamAfterProgram();
    SDL_AudioSpec wanted{};
    wanted.freq = sampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = BufferFrames;
    auto output = std::make_unique<SdlAudioOutput>(player, sampleRate);
    wanted.callback = SdlAudioOutput::FillBuffer;
    wanted.userdata = output.get();
    const std::optional<std::string> name = deviceName != nullptr ? std::optional<std::string>(deviceName) : std::nullopt;
    using Device = SdlAudioOutput::Device;
    Device& device = *output->device_;
    output->opener_ = std::thread(Device::Open, output->device_, name, wanted);

    std::unique_lock lock(device.mutex);
    device.changed.wait_for(lock, OpenWait, [&] { return device.phase != Device::Phase::Opening; });
    if (device.phase == Device::Phase::Refused) {
        error = device.error;
        return nullptr;
    }
    lock.unlock();
    output->watcher_ = std::thread(&SdlAudioOutput::Watch, output.get());
    return output;
}

void SdlAudioOutput::Watch() {
    const SdlThreadState threadState;
    const auto answerDue = std::chrono::steady_clock::now() + OpenAnswerWait;
    std::unique_lock lock(device_->mutex);
    for (;;) {
        // A refusal wakes the watch at once, and is said even when the output is closing: on a
        // slow machine (a Pi Zero, an emulator) it can come after the open's wait, and the
        // program may close the output before the next look.
        const bool ending = device_->changed.wait_for(
            lock, WatchPeriod, [&] { return watchEnds_ || device_->phase == Device::Phase::Refused; });
        if (ending && device_->phase != Device::Phase::Refused) return;
        std::string lost;
        if (device_->phase == Device::Phase::Opening && std::chrono::steady_clock::now() > answerDue) {
            lost = "the sound output does not answer";
        } else if (device_->phase == Device::Phase::Refused) {
            lost = "the sound output cannot be opened (" + device_->error + ")";
        } else if (device_->phase == Device::Phase::Open && SDL_GetAudioDeviceStatus(device_->id) == SDL_AUDIO_STOPPED) {
            lost = "the sound output was lost (its sound server went away)";
        }
        if (!lost.empty()) {
            std::fprintf(stderr, "%s: no sound: %s; the music is not heard from here on\n", ProgramName(), lost.c_str());
            return;
        }
    }
}

void SdlAudioOutput::FadeOut() {
    {
        const std::lock_guard lock(device_->mutex);
        if (device_->phase != Device::Phase::Open) return;
    }
    if (!TakingSound() || !player_.FadeOut(FadeFrames())) return;  // no sound goes out to fade
    // False when the device stops taking sound before it is done.
    const auto waitFor = [&](auto done) {
        while (!done()) {
            if (!TakingSound()) return false;
            std::this_thread::sleep_for(1ms);
        }
        return true;
    };
    if (!waitFor([&] { return player_.State() != BASSMOD_PLAYING; })) return;
    const std::uint64_t faded = buffersFilled_.load(std::memory_order_acquire);
    waitFor([&] { return buffersFilled_.load(std::memory_order_acquire) >= faded + BuffersAfterFade; });
}

SdlAudioOutput::~SdlAudioOutput() {
    std::unique_lock lock(device_->mutex);
    watchEnds_ = true;
    // Decided with the watch's end, so that a refusal is either seen by the watch or comes to an
    // abandoned open: none can slip in between and go unsaid.
    const bool abandoned = device_->phase == Device::Phase::Opening;
    if (abandoned) device_->phase = Device::Phase::Abandoned;
    device_->changed.notify_all();
    lock.unlock();
    if (watcher_.joinable()) watcher_.join();
    if (abandoned) {
        LeaveBehind(opener_);
        return;
    }
    closing_.store(true, std::memory_order_release);  // a first buffer waiting for the music waits no more
    opener_.join();  // done with the device: at most its start is left
    if (device_->phase != Device::Phase::Open) return;  // refused: the audio was given back already
    const auto closeWait = TakingSound() ? CloseWait : Buffers(1);
    // From here on the callback never runs again, so the player may go even if closing hangs.
    SDL_PauseAudioDevice(device_->id, 1);
    std::thread closer(Device::Close, device_, device_->id);
    lock.lock();
    const bool closed =
        device_->changed.wait_for(lock, closeWait, [&] { return device_->phase == Device::Phase::Closed; });
    lock.unlock();
    if (closed) {
        closer.join();
    } else {
        LeaveBehind(closer);
    }
}

std::string AudioOutput::DeviceName(std::int32_t device) {
    if (device == 0) return "Default output";
    if (device < 0) return {};
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        QuitSdlWhenUnused();
        return {};
    }
    std::string name;
    if (device <= SDL_GetNumAudioDevices(0)) {
        if (const char* found = SDL_GetAudioDeviceName(device - 1, 0)) name = found;
    }
    ReleaseAudio();
    return name;
}
