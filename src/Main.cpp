// Program entry: takes no arguments.
#include "MainUnit.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/SdlScreen.h"

#include <csignal>
#include <exception>
#include <iostream>
#include <string>

int main() {
    // Ours: a message to a standard error nobody reads any more (velmora 2>&1 | true) is just
    // lost; it must not end the intro and leave its files behind.
    std::signal(SIGPIPE, SIG_IGN);
    try {
        SdlScreen screen;
        SteadyClock clock;
        TApplication Application(screen, clock);
        Application.Initialize();
        Application.Title = ApplicationTitle();
        TfrmMain* frmMain = nullptr;
        Application.CreateForm(frmMain);
        Application.Run();
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "velmora: " << error.what() << std::endl;
        return 1;
    }
}
