// The real intro form on a headless screen, stepped one tick at a time by a fake clock, so that
// nothing depends on real time. The capture, the contact sheet, the tests, the benchmarks and
// the fuzzer all drive the intro through it.
#pragma once

#include "MainUnit.h"
#include "headless/SteppedLoop.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/FrameView.h"
#include "platform/HeadlessScreen.h"

#include <cstdint>
#include <vector>

// What the intro's music start does. The library opens the output that SDL_AUDIODRIVER names
// (the caller's choice); skipped, the form has no library to bind and no music plays.
enum class MusicStart { ThroughLibrary, Skipped };

class HeadlessIntro {
public:
    // The screen, clock and application; the form comes with CreateForm or Start.
    explicit HeadlessIntro(StepPace pace, MusicStart music = MusicStart::Skipped);
    // Destroying the form stops the music and removes its temp files.
    ~HeadlessIntro() = default;
    HeadlessIntro(const HeadlessIntro&) = delete;
    HeadlessIntro& operator=(const HeadlessIntro&) = delete;

    // Creates the form as the program does; an error there is reported on the screen.
    TfrmMain& CreateForm();
    // CreateForm, raising std::runtime_error when the intro cannot start (its creation failed,
    // so its timer never runs).
    TfrmMain& Start();

    void PressKey(std::uint16_t key);
    // Lets one step's time pass and runs one pass of the message loop: one frame step.
    // Time the clock was moved on by hand in between is not given back.
    void Step() { loop_.Step(); }
    void StepUntil(std::int32_t tickCount);
    bool Closed() const { return application_.Terminated(); }

    TfrmMain& Form() { return *form_; }
    const TfrmMain& Form() const { return *form_; }
    // What the screen shows: the last presented frame, black before the first.
    FrameView Frame() const;

    HeadlessScreen& GetScreen() { return screen_; }
    const HeadlessScreen& GetScreen() const { return screen_; }
    FakeClock& GetClock() { return clock_; }
    TApplication& Application() { return application_; }

private:
    MusicStart music_;
    FakeClock clock_;
    HeadlessScreen screen_{&clock_};
    TApplication application_{screen_, clock_};
    SteppedLoop loop_;
    TfrmMain* form_ = nullptr;
    std::vector<std::uint16_t> black_;
};
