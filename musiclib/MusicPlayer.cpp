/*
 * Wraps one libopenmpt module with its playback state and renders it into 16-bit stereo, with
 * every member behind mutex_. Load takes the module that the static Preparse made from identical
 * bytes, or else parses, and both paths pass through SetUpRendering. Mix renders BlockFrames at a
 * time through MixBlock, then applies volume and fade and records due syncs in a fixed array. It
 * calls their procedures only after the lock is released. Positions are packed with the row in the
 * high 16 bits and the order in the low 16.
 */
#include "MusicPlayer.h"

#include <libopenmpt/libopenmpt.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>
#include <ostream>
#include <vector>

namespace {

// libopenmpt's load warnings would go to std::clog; the library reports through error codes only.
std::ostream& DiscardedLog() {
    // A stream built on a null buffer has badbit set, so everything written to it is dropped.
    static std::ostream discard(nullptr);
    return discard;
}

// Order 3, row 5 packs to 0x00050003.
constexpr std::uint32_t Pack(std::int32_t order, std::int32_t row) {
    return static_cast<std::uint32_t>(row) << 16 | (static_cast<std::uint32_t>(order) & 0xFFFF);
}

// The module Preparse made, with the bytes it came from.
struct Preparsed {
    std::mutex mutex;
    std::vector<std::uint8_t> data;
    std::unique_ptr<openmpt::module> module;
};

// One preparsed module is shared by every player, guarded by its own mutex; each Preparse replaces
// the previous one.
Preparsed& Ahead() {
    static Preparsed preparsed;
    return preparsed;
}

std::unique_ptr<openmpt::module> Parse(std::span<const std::uint8_t> data) {
    try {
        return std::make_unique<openmpt::module>(data.data(), data.size(), DiscardedLog());
    } catch (const std::exception&) {
        // openmpt::exception, or std::bad_alloc on a huge claim: either way, no module.
        return nullptr;
    }
}

// The module parsed ahead from the same bytes, taken; none when there is none.
std::unique_ptr<openmpt::module> TakePreparsed(std::span<const std::uint8_t> data) {
    Preparsed& ahead = Ahead();
    const std::lock_guard lock(ahead.mutex);
    // Bytes must match exactly, so a different file of the same size never gets this module.
    // Taking it empties the slot, so each preparse serves at most one Load.
    if (!ahead.module || !std::equal(ahead.data.begin(), ahead.data.end(), data.begin(), data.end())) return nullptr;
    ahead.data.clear();
    return std::move(ahead.module);
}

// 0xFFFF in either half of the pattern matches anything: 0xFFFF0002 matches every row of order 2.
bool Matches(std::uint32_t pattern, std::uint32_t position) {
    const bool orderMatches = (pattern & 0xFFFF) == 0xFFFF || (pattern & 0xFFFF) == (position & 0xFFFF);
    const bool rowMatches = (pattern >> 16) == 0xFFFF || (pattern >> 16) == (position >> 16);
    return orderMatches && rowMatches;
}

// What a player's output is shaped by: its BASSMOD_MUSIC_* flags, amplification and separation.
struct RenderSettings {
    std::uint32_t flags;
    std::uint32_t amplify;
    std::uint32_t separation;
};

// Settings that make the output sound as a listener expects and come out the same on every run.
// A change of the resampler's settings rebuilds its tables, the costliest part of a load.
void SetUpRendering(openmpt::module& module, const RenderSettings& settings) {
    // The end of the tune is handled by the play.at_end setting below rather than by libopenmpt's
    // repeats.
    module.set_repeat_count(0);
    // At the end, reads return short once and then go on from the tune's loop point: the mixer
    // sees the end (for the end sync) and decides itself whether to loop.
    module.ctl_set_text("play.at_end", "continue");
    // Dither adds noise, so it stays off for output that is the same on every run.
    module.ctl_set_integer("dither", 0);
    module.ctl_set_boolean("render.resampler.emulate_amiga", (settings.flags & BASSMOD_MUSIC_AMIGA) != 0);
    // -1 selects libopenmpt's default ramping strength; 0 turns ramping off.
    module.set_render_param(openmpt::module::RENDER_VOLUMERAMPING_STRENGTH,
                            (settings.flags & BASSMOD_MUSIC_RAMP) != 0 ? -1 : 0);
    // libopenmpt's scale runs to 200 (hard panning); its 100, where our default 50 lands, mixes
    // each Amiga side 3:1 into the other: a moderate separation that headphones take well.
    module.set_render_param(openmpt::module::RENDER_STEREOSEPARATION_PERCENT,
                            static_cast<std::int32_t>(2 * settings.separation));
    // Amplify 50 gives 0 mB (unchanged), and 100 gives 2000 * log10(2), about 602 mB or +6 dB. 0
    // would take log10 of zero, so it is mapped to -100000 mB, which is silence in effect.
    const double gain = settings.amplify == 0 ? -100000.0 : 2000.0 * std::log10(settings.amplify / 50.0);
    module.set_render_param(openmpt::module::RENDER_MASTERGAIN_MILLIBEL, static_cast<std::int32_t>(gain));
}

}  // namespace

MusicPlayer::MusicPlayer(std::int32_t sampleRate) : sampleRate_(sampleRate) {}

MusicPlayer::~MusicPlayer() = default;

// Parsing runs outside every lock, so a player's Mix is not held up. The bytes are copied so that
// TakePreparsed can compare them later. A failed parse still replaces an older preparsed module
// with nothing.
void MusicPlayer::Preparse(std::span<const std::uint8_t> data, std::uint32_t flags) {
    std::unique_ptr<openmpt::module> parsed = Parse(data);
    if (parsed) SetUpRendering(*parsed, {flags, DefaultAmplify, DefaultSeparation});
    Preparsed& ahead = Ahead();
    const std::lock_guard lock(ahead.mutex);
    ahead.data.assign(data.begin(), data.end());
    ahead.module = std::move(parsed);
}

bool MusicPlayer::Load(std::span<const std::uint8_t> data, std::uint32_t flags) {
    std::unique_ptr<openmpt::module> loaded = TakePreparsed(data);
    if (!loaded) loaded = Parse(data);
    // The replaced module moves into old and is destroyed only when Load returns, after mutex_ is
    // released, so its teardown does not stall Mix.
    std::unique_ptr<openmpt::module> old;
    {
        const std::lock_guard lock(mutex_);
        old = std::move(module_);
        module_ = std::move(loaded);
        flags_ = flags;
        state_ = BASSMOD_STOPPED;
        // A fresh start at order 0, row 0 differs from this value, so the first block mixed
        // notifies position syncs.
        lastPosition_ = 0xFFFFFFFF;
        fadeFrames_ = 0;
        // Syncs belong to a module: a load clears every slot.
        syncs_ = {};
        if (module_) ApplyRenderSettings();
    }
    return Loaded();
}

void MusicPlayer::Unload() {
    // Declared before the lock, so the module is destroyed after the lock has been released.
    std::unique_ptr<openmpt::module> old;
    const std::lock_guard lock(mutex_);
    old = std::move(module_);
    state_ = BASSMOD_STOPPED;
    syncs_ = {};
}

bool MusicPlayer::Loaded() const {
    const std::lock_guard lock(mutex_);
    return module_ != nullptr;
}

void MusicPlayer::ApplyRenderSettings() { SetUpRendering(*module_, {flags_, amplify_, separation_}); }

bool MusicPlayer::Play(std::optional<std::uint32_t> position, std::optional<std::uint32_t> flags) {
    const std::lock_guard lock(mutex_);
    if (!module_) return false;
    if (flags) {
        flags_ = *flags;
        ApplyRenderSettings();
    }
    // A position the module lacks makes Play return false and leaves the state as it was.
    if (position && !SeekTo(*position)) return false;
    state_ = BASSMOD_PLAYING;
    fadeFrames_ = 0;
    return true;
}

bool MusicPlayer::FadeOut(std::size_t frames) {
    const std::lock_guard lock(mutex_);
    if (!module_ || state_ != BASSMOD_PLAYING) return false;
    // 0 means that no fade runs, so a request for 0 frames becomes 1: the next frame is silenced
    // and then the player pauses.
    fadeFrames_ = std::max<std::size_t>(frames, 1);
    fadeLeft_ = fadeFrames_;
    return true;
}

void MusicPlayer::ApplyFade(std::int16_t* out, std::size_t frames) {
    if (fadeFrames_ == 0) return;
    // Each frame is scaled by frames left over total before the count drops. A 4-frame fade gives
    // gains of 4/4, 3/4, 2/4 and 1/4, and then fadeLeft_ is 0. Mix never passes more frames than
    // fadeLeft_, so the count does not wrap.
    for (std::size_t frame = 0; frame < frames; ++frame, --fadeLeft_) {
        const auto left = static_cast<std::int64_t>(fadeLeft_);
        const auto total = static_cast<std::int64_t>(fadeFrames_);
        // Both samples of the frame are scaled, and the product is taken in 64 bits because left
        // can be large.
        for (std::int16_t* sample = out + 2 * frame; sample != out + 2 * frame + 2; ++sample) {
            *sample = static_cast<std::int16_t>(*sample * left / total);
        }
    }
    if (fadeLeft_ == 0) {
        fadeFrames_ = 0;
        // The player pauses rather than stops, so the module keeps its position and a later Play
        // resumes there.
        state_ = BASSMOD_PAUSED;
    }
}

bool MusicPlayer::Pause() {
    const std::lock_guard lock(mutex_);
    if (!module_) return false;
    // Pausing a player that is not playing still succeeds.
    if (state_ == BASSMOD_PLAYING) state_ = BASSMOD_PAUSED;
    return true;
}

bool MusicPlayer::Stop() {
    const std::lock_guard lock(mutex_);
    if (!module_) return false;
    state_ = BASSMOD_STOPPED;
    // Unlike Pause, Stop rewinds to the start.
    module_->set_position_order_row(0, 0);
    lastPosition_ = 0xFFFFFFFF;
    return true;
}

std::uint32_t MusicPlayer::State() const {
    const std::lock_guard lock(mutex_);
    return module_ ? state_ : BASSMOD_STOPPED;
}

void MusicPlayer::SetVolume(std::int32_t percent) {
    const std::lock_guard lock(mutex_);
    volume_ = std::clamp(percent, 0, 100);
}

std::int32_t MusicPlayer::Volume() const {
    const std::lock_guard lock(mutex_);
    return volume_;
}

void MusicPlayer::SetAmplify(std::uint32_t amplify) {
    const std::lock_guard lock(mutex_);
    amplify_ = std::min<std::uint32_t>(amplify, 100);
    if (module_) ApplyRenderSettings();
}

void MusicPlayer::SetStereoSeparation(std::uint32_t percent) {
    const std::lock_guard lock(mutex_);
    separation_ = std::min<std::uint32_t>(percent, 100);
    if (module_) ApplyRenderSettings();
}

void MusicPlayer::SetPositionScaler(std::uint32_t scaler) {
    const std::lock_guard lock(mutex_);
    // The scaler multiplies the row that Position reports; it is kept between 1 and 256.
    scaler_ = std::clamp<std::uint32_t>(scaler, 1, 256);
}

std::optional<std::uint32_t> MusicPlayer::LengthInOrders() const {
    const std::lock_guard lock(mutex_);
    if (!module_) return {};
    return static_cast<std::uint32_t>(module_->get_num_orders());
}

std::optional<std::uint32_t> MusicPlayer::LengthInMs() const {
    const std::lock_guard lock(mutex_);
    if (!module_) return {};
    return static_cast<std::uint32_t>(std::lround(module_->get_duration_seconds() * 1000.0));
}

bool MusicPlayer::SetPosition(std::uint32_t position) {
    const std::lock_guard lock(mutex_);
    return module_ && SeekTo(position);
}

// The caller must hold mutex_ and have a module loaded. The jump is confirmed by reading the
// position back: a target the module does not have leaves a different position, and false comes
// back.
bool MusicPlayer::SeekTo(std::uint32_t position) {
    const auto order = static_cast<std::int32_t>(position & 0xFFFF);
    const auto row = static_cast<std::int32_t>(position >> 16);
    module_->set_position_order_row(order, row);
    return PackedPosition() == Pack(order, row);
}

std::optional<std::uint32_t> MusicPlayer::Position() const {
    const std::lock_guard lock(mutex_);
    if (!module_) return {};
    const std::uint32_t position = PackedPosition();
    // Only the row is scaled: order 2, row 5 with scaler 4 reads 0x00140002.
    return ((position >> 16) * scaler_) << 16 | (position & 0xFFFF);
}

std::string MusicPlayer::Name() const {
    const std::lock_guard lock(mutex_);
    return module_ ? module_->get_metadata("title") : std::string();
}

std::uint32_t MusicPlayer::PackedPosition() const {
    return Pack(module_->get_current_order(), module_->get_current_row());
}

// Handles are slot numbers plus one, so 0 can mean that every slot is taken.
std::uint32_t MusicPlayer::AddSync(std::uint32_t type, std::uint32_t param, BASSMOD_SyncProc proc, void* user) {
    const std::lock_guard lock(mutex_);
    for (std::size_t slot = 0; slot < syncs_.size(); ++slot) {
        if (syncs_[slot].type != 0) continue;
        syncs_[slot] = {type, param, proc, user};
        return static_cast<std::uint32_t>(slot + 1);
    }
    return 0;
}

bool MusicPlayer::RemoveSync(std::uint32_t handle) {
    const std::lock_guard lock(mutex_);
    // Refuses handle 0, a handle beyond the slots, and a slot already freed.
    if (handle == 0 || handle > syncs_.size() || syncs_[handle - 1].type == 0) return false;
    syncs_[handle - 1] = {};
    return true;
}

void MusicPlayer::Notify(std::uint32_t type, std::uint32_t data, std::array<DueSync, MaxDuePerMix>& due,
                         std::size_t& dueCount) const {
    // Only records due calls; once the due array is full, further syncs are dropped for this Mix.
    for (std::size_t slot = 0; slot < syncs_.size(); ++slot) {
        const Sync& sync = syncs_[slot];
        if (sync.type != type || dueCount == due.size()) continue;
        if (type == BASSMOD_SYNC_POSITION && !Matches(sync.param, data)) continue;
        due[dueCount++] = {static_cast<std::uint32_t>(slot + 1), data, sync.proc, sync.user};
    }
}

std::size_t MusicPlayer::MixBlock(std::int16_t* out, std::size_t frames, std::array<DueSync, MaxDuePerMix>& due,
                                  std::size_t& dueCount) {
    // libopenmpt returns how many frames it rendered, which is fewer than asked at the tune's end.
    const std::size_t rendered = module_->read_interleaved_stereo(sampleRate_, frames, out);
    // Volume is applied after rendering: 50 halves each sample, and 100 is skipped because it
    // changes nothing.
    if (volume_ != 100) {
        for (std::size_t i = 0; i < rendered * 2; ++i) out[i] = static_cast<std::int16_t>(out[i] * volume_ / 100);
    }
    const std::uint32_t position = PackedPosition();
    // The position is sampled once per block, so a row shorter than a block can pass without a
    // sync.
    if (position != lastPosition_) {
        lastPosition_ = position;
        Notify(BASSMOD_SYNC_POSITION, position, due, dueCount);
    }
    // At its end the module yields a short block and then one of no frames; the next read starts
    // the loop.
    if (rendered == 0) {
        Notify(BASSMOD_SYNC_END, position, due, dueCount);
        // Without the loop flag the end stops the player and rewinds it. With the flag the module
        // goes on from its loop point at the next read, as SetUpRendering arranged.
        if ((flags_ & BASSMOD_MUSIC_LOOP) == 0) {
            state_ = BASSMOD_STOPPED;
            module_->set_position_order_row(0, 0);
            lastPosition_ = 0xFFFFFFFF;
        }
    }
    return rendered;
}

void MusicPlayer::Mix(std::int16_t* out, std::size_t frames) {
    const auto start = std::chrono::steady_clock::now();
    std::array<DueSync, MaxDuePerMix> due;
    std::size_t dueCount = 0;
    {
        const std::lock_guard lock(mutex_);
        std::size_t done = 0;
        bool endedEmpty = false;
        while (done < frames && module_ && state_ == BASSMOD_PLAYING) {
            // A fade ends on a block's end, so the module stops where the sound did.
            const std::size_t wanted = std::min(BlockFrames, fadeFrames_ != 0 ? fadeLeft_ : BlockFrames);
            const std::size_t rendered = MixBlock(out + done * 2, std::min(wanted, frames - done), due, dueCount);
            ApplyFade(out + done * 2, rendered);
            // A tune that yields nothing right after its end would spin here: it counts as stopped.
            if (rendered == 0 && endedEmpty) state_ = BASSMOD_STOPPED;
            endedEmpty = rendered == 0;
            done += rendered;
        }
        // Frames not rendered, after a stop, a pause, a fade's end or with no module, are filled
        // with silence.
        std::fill(out + done * 2, out + frames * 2, std::int16_t{0});
    }
    // Sync procedures run with mutex_ released, so they can call back into the player without
    // deadlocking.
    for (std::size_t i = 0; i < dueCount; ++i) due[i].proc(due[i].handle, due[i].data, due[i].user);

    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    // 512 frames at 44100 Hz are about 11.6 ms of sound, so a Mix that took 1.16 ms records 10%.
    const double real = static_cast<double>(frames) / sampleRate_;
    cpuShare_.store(real > 0 ? static_cast<float>(100.0 * spent.count() / real) : 0.0F, std::memory_order_relaxed);
}
