/*
 * Lets a check run on a tmpfs of its own and lets a child refuse memory files. InPrivateTmpfs
 * hands RunCheck to InChild, which runs it in a child process and returns its string. RunCheck
 * gives that child a private mount namespace, mounts tmpfs at a fresh directory under /tmp and
 * runs the check there. A one-byte string, which a check is not expected to return, tells the
 * parent that mounting was not possible.
 */
#include "PrivateTmpfs.h"

#include "ChildCheck.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <stddef.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr char CannotMount = '\x01';

std::string RunCheck(unsigned long mountFlags, const std::string& options,
                     const std::function<std::string(const std::string&)>& check) {
    // Making the whole tree private keeps the tmpfs mount from propagating to the mount namespace
    // of any other process.
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        return std::string(1, CannotMount);
    }
    char point[] = "/tmp/velmora-tmpfs-XXXXXX";
    if (mkdtemp(point) == nullptr) return std::string("cannot create a mount point: ") + std::strerror(errno);
    if (mount("tmpfs", point, "tmpfs", mountFlags, options.c_str()) != 0) {
        rmdir(point);
        return std::string(1, CannotMount);
    }
    std::string result = check(point);
    // A lazy detach succeeds even while something in the child still uses the mount; the directory
    // can then be removed.
    umount2(point, MNT_DETACH);  // the check may leave the library mapped from it
    rmdir(point);
    return result;
}

}  // namespace

std::optional<std::string> InPrivateTmpfs(unsigned long mountFlags, const std::string& options,
                                          const std::function<std::string(const std::string& tmpfs)>& check) {
    const std::string result = InChild([&] { return RunCheck(mountFlags, options, check); });
    // Any other string, the empty one included, is the check's own result.
    if (result == std::string(1, CannotMount)) return std::nullopt;
    return result;
}

bool RefuseMemoryFiles() {
    // Loads the system call number, returns EPERM for memfd_create and allows every other call.
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_memfd_create, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    // The kernel allows an unprivileged process a seccomp filter only after no_new_privs is set,
    // so that comes first; the function is true only when both calls succeed.
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}
