// Preloaded into the intro, this makes it meet a process limit: no thread and no process can start,
// as under a user's exhausted RLIMIT_NPROC (which root, running the tests, would not feel).
#include <cerrno>
#include <sys/types.h>

extern "C" int pthread_create(void* /*thread*/, const void* /*attributes*/, void* (*/*start*/)(void*), void* /*argument*/) {
    return EAGAIN;
}

extern "C" pid_t fork() {
    errno = EAGAIN;
    return -1;
}
