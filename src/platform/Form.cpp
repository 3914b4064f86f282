/*
 * TForm opens its window on the application's screen and runs its handlers through RunHandler,
 * which skips an empty handler and hands any exception to HandleException. A border style set
 * before the window exists is only stored; CreateWindowAndRunCreate applies it after opening the
 * window.
 */
#include "Form.h"

#include "Application.h"

namespace {

// A handler's error is reported the standard way, and the form goes on.
template <class Handler, class... Arguments>
void RunHandler(TApplication& application, const Handler& handler, Arguments&&... arguments) {
    if (!handler) return;
    try {
        handler(std::forward<Arguments>(arguments)...);
    } catch (...) {
        application.HandleException();
    }
}

}  // namespace

TForm::TForm(TApplication& application) : Application(application) {}

void TForm::SetBorderStyle(BorderStyle style) {
    borderStyle_ = style;
    if (windowCreated_) Application.GetScreen().SetBorderStyle(style);
}

void TForm::Close() {
    if (Application.MainForm() == this) Application.Terminate();
}

void TForm::CreateWindowAndRunCreate() {
    Screen& screen = Application.GetScreen();
    screen.OpenWindow(Caption, ClientWidth, ClientHeight);
    screen.SetBorderStyle(borderStyle_);
    // Set before OnCreate runs, so a border change made by that handler reaches the screen at
    // once.
    windowCreated_ = true;
    RunHandler(Application, OnCreate, this);
}

void TForm::DoDestroy() { RunHandler(Application, OnDestroy, this); }

void TForm::DoKeyDown(std::uint16_t key) { RunHandler(Application, OnKeyDown, this, key, TShiftState{}); }
