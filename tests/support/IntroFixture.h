// The intro form on a headless screen, stepped tick by tick by its own timer and a fake clock
// that moves 15 ms a tick.
#pragma once

#include "MainUnit.h"
#include "headless/HeadlessIntro.h"

#include <gtest/gtest.h>

#include <cstdint>

class IntroFixture : public ::testing::Test {
protected:
    explicit IntroFixture(MusicStart music = MusicStart::Skipped);
    // Leaves the form to CreateForm, for tests that prepare the working directory first.
    struct DeferForm {};
    explicit IntroFixture(DeferForm);
    void CreateForm();

    // Lets one timer interval pass and runs the idle processing once: one frame step.
    void Tick() { intro.Step(); }
    void TickUntil(std::int32_t tickCount) { intro.StepUntil(tickCount); }
    void PressKey(std::uint16_t key) { intro.PressKey(key); }

    // The last presented frame's pixel, RGB565.
    std::uint16_t FramePixel(int x, int y) const;

    static constexpr std::uint16_t BandPixel = 0x4292;

    HeadlessIntro intro;
    FakeClock& clock = intro.GetClock();
    HeadlessScreen& screen = intro.GetScreen();
    TApplication& Application = intro.Application();
    TfrmMain* frmMain = nullptr;
};
