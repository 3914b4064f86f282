/*
 * Runs the message loop over the screen's events. Each pass drains the waiting events, then asks
 * the idle handlers how long they may wait, and the desktop loop then waits on the screen for that
 * long. Terminate only sets a flag, which the loops check after each event and handler. The main
 * form is owned here and destroyed with the application.
 */
#include "Application.h"

#include "os/Exception.h"
#include "Form.h"

#include <algorithm>
#include <iostream>

TApplication::TApplication(Screen& screen, Clock& clock) : screen_(screen), clock_(clock) {}

TApplication::~TApplication() { DestroyMainForm(); }

void TApplication::AdoptMainForm(std::unique_ptr<TForm> form) {
    mainForm_ = std::move(form);
    // The form is owned before its creation handler runs, so MainForm() already returns it from
    // inside that handler.
    mainForm_->CreateWindowAndRunCreate();
}

void TApplication::DestroyMainForm() {
    if (mainForm_ == nullptr) return;
    // DoDestroy runs while the form is still owned and reachable, before it is freed.
    mainForm_->DoDestroy();
    mainForm_.reset();
}

void TApplication::Run() {
    if (mainForm_ == nullptr) return;
    screen_.ShowWindow();
    while (!terminated_) {
        RunPassAndWait();
    }
}

void TApplication::RunPassAndWait() {
    const std::int64_t waitMicros = RunPass();
    // Zero means idle work is due now, so there is no wait; any other value, -1 included, is
    // handed to NextEvent as its wait.
    if (waitMicros == 0 || terminated_) return;
    if (const auto event = screen_.NextEvent(waitMicros)) Dispatch(*event);
}

std::int64_t TApplication::RunPass() {
    ProcessMessages();
    return terminated_ ? 0 : DoIdle();
}

void TApplication::ProcessMessages() {
    while (!terminated_) {
        const auto event = screen_.NextEvent(0);
        if (!event) return;
        Dispatch(*event);
    }
}

void TApplication::Dispatch(const ScreenEvent& event) {
    switch (event.kind) {
    case ScreenEvent::Kind::KeyDown:
        if (mainForm_ != nullptr) mainForm_->DoKeyDown(event.key);
        break;
    case ScreenEvent::Kind::CloseRequested:
        if (mainForm_ != nullptr) mainForm_->Close();
        break;
    case ScreenEvent::Kind::Activated:
    case ScreenEvent::Kind::Deactivated: {
        const bool active = event.kind == ScreenEvent::Kind::Activated;
        // A repeated activation or deactivation is dropped, so handlers hear only real changes.
        if (active == active_) break;
        active_ = active;
        for (IdleHandler* handler : idleHandlers_) handler->ApplicationActivated(active);
        break;
    }
    }
}

std::int64_t TApplication::DoIdle() {
    std::optional<std::uint64_t> wait;
    // By index: a handler may add or remove handlers, and the loop runs every frame, so no copy.
    for (std::size_t i = 0; i < idleHandlers_.size(); ++i) {
        std::optional<std::uint64_t> wanted;
        try {
            wanted = idleHandlers_[i]->Idle();
        } catch (...) {
            HandleException();
            // A failed handler asks to run again at once, so the loop does not block right after
            // the error.
            wanted = 0;
        }
        // The smallest wait any handler asks for wins; a handler that returns nothing leaves it
        // unchanged.
        if (wanted && (!wait || *wanted < *wait)) wait = wanted;
        // A handler that terminated the application keeps the remaining handlers from running.
        if (terminated_) return 0;
    }
    if (!wait) return -1;
    // Capped at 1,000 seconds, so the conversion to a signed value cannot overflow whatever a
    // handler returns.
    return static_cast<std::int64_t>(std::min<std::uint64_t>(*wait, 1'000'000'000));
}

void TApplication::HandleException() {
    // Rethrows the exception in flight, so this must be called from inside a catch block.
    try {
        throw;
    } catch (const std::exception& error) {
        ShowError(error.what());
    } catch (...) {
        ShowError("Unknown error");
    }
}

void TApplication::ShowError(const std::string& text) {
    LogError(text);
    screen_.ShowError(Title, text);
}

void TApplication::LogError(const std::string& text) const { std::cerr << Title << ": " << text << std::endl; }

void TApplication::LogError(const std::exception& error) const {
    const auto* raised = dynamic_cast<const Exception*>(&error);
    // The reason is appended in parentheses only for an Exception with a non-empty reason; any
    // other exception logs what() alone.
    LogError(raised == nullptr || raised->Reason().empty() ? error.what()
                                                           : std::string(error.what()) + " (" + raised->Reason() + ")");
}

void TApplication::AddIdleHandler(IdleHandler* handler) { idleHandlers_.push_back(handler); }

void TApplication::RemoveIdleHandler(IdleHandler* handler) {
    // Removes every copy of the handler, so one added twice goes in one call.
    std::erase(idleHandlers_, handler);
}
