// SPDX-License-Identifier: MIT
// A seccomp filter; resource limits cannot do this job because root ignores RLIMIT_NPROC.
#include "process_limit.h"

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace {

#if defined(__x86_64__)
constexpr unsigned kArchitecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr unsigned kArchitecture = AUDIT_ARCH_AARCH64;
#else
constexpr unsigned kArchitecture = 0;  // not supported: the limit reports failure
#endif

constexpr sock_filter load(std::size_t offset) {
    return BPF_STMT(BPF_LD | BPF_W | BPF_ABS, static_cast<unsigned>(offset));
}
constexpr sock_filter fail_if(unsigned value, unsigned char remaining_checks) {
    // Jumps over the remaining checks and the "allow" to the "fail" at the end.
    return BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, value,
                    static_cast<unsigned char>(remaining_checks + 1), 0);
}
constexpr sock_filter give(unsigned verdict) { return BPF_STMT(BPF_RET | BPF_K, verdict); }

constexpr sock_filter kFilter[] = {
    load(offsetof(seccomp_data, arch)),
    BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArchitecture, 1, 0),
    give(SECCOMP_RET_KILL_PROCESS),  // another system-call table could bypass the checks
    load(offsetof(seccomp_data, nr)),
#if defined(__NR_fork)
    fail_if(__NR_fork, 3),
    fail_if(__NR_vfork, 2),
#endif
    fail_if(__NR_clone, 1),
    fail_if(__NR_clone3, 0),
    give(SECCOMP_RET_ALLOW),
    give(SECCOMP_RET_ERRNO | EAGAIN),
};

}  // namespace

bool forbid_new_processes() {
    if (kArchitecture == 0) return false;
    sock_fprog program{};
    program.len = sizeof kFilter / sizeof kFilter[0];
    program.filter = const_cast<sock_filter*>(kFilter);  // the kernel only reads it
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

bool new_processes_can_be_forbidden() {
    const pid_t probe = fork();
    if (probe < 0) return false;
    if (probe == 0) {
        if (!forbid_new_processes()) _exit(1);
        const pid_t grandchild = fork();
        if (grandchild == 0) _exit(0);
        _exit(grandchild < 0 && errno == EAGAIN ? 0 : 1);
    }
    int status = 0;
    while (waitpid(probe, &status, 0) < 0)
        if (errno != EINTR) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
