// Program entry: takes no arguments.
#include "MainUnit.h"
#include "os/ProcessStart.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/SdlScreen.h"

#include <exception>
#include <iostream>
#include <string>

int main() {
    PrepareProcess();
    try {
        SdlScreen screen;
        SteadyClock clock;
        // The screen and clock are declared first, so they outlive the application that holds
        // them.
        TApplication Application(screen, clock);
        Application.Initialize();
        Application.Title = ApplicationTitle();
        TfrmMain* frmMain = nullptr;
        Application.CreateForm(frmMain);
        Application.Run();
        return 0;
    } catch (const std::exception& error) {
        // Any std::exception from setup or the run ends the program with a message and exit status
        // 1.
        std::cerr << "velmora: " << error.what() << std::endl;
        return 1;
    }
}
