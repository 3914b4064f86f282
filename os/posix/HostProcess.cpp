/*
 * Keeps the loaded object that holds this code from ever being unloaded, and gives the short name
 * the program was invoked by.
 */
#include "os/HostProcess.h"

#include <cerrno>
#include <dlfcn.h>

void PinThisLibrary() {
    Dl_info self{};
    if (dladdr(reinterpret_cast<void*>(&PinThisLibrary), &self) != 0 && self.dli_fname != nullptr) {
        dlopen(self.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);  // a reference never given back
    }
}

const char* ProgramName() { return program_invocation_short_name; }
