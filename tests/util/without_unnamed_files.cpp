// Runs a program as on a file system that has no unnamed files: the kernel refuses every open with
// O_TMPFILE (EOPNOTSUPP, as such a file system does), so that the program's fallback to named
// temporary files runs. Usage: zv_without_unnamed_files PROGRAM [ARGUMENT...]

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

#if defined(__x86_64__)
constexpr unsigned kArchitecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr unsigned kArchitecture = AUDIT_ARCH_AARCH64;
#else
#error "no system call numbers known for this architecture"
#endif

// Where the system call argument `index` lies in the data the filter reads (its low 32 bits).
constexpr unsigned flags_argument(unsigned index) {
    return static_cast<unsigned>(offsetof(seccomp_data, args)) + index * sizeof(std::uint64_t);
}

sock_filter statement(unsigned short code, unsigned value) { return BPF_STMT(code, value); }
sock_filter jump(unsigned short code, unsigned value, unsigned char if_true, unsigned char if_false) {
    return BPF_JUMP(code, value, if_true, if_false);
}

// Refuses a call whose flags (the argument at `flags`) ask for an unnamed file; allows the rest.
void refuse_unnamed(std::vector<sock_filter>& program, unsigned flags) {
    program.push_back(statement(BPF_LD | BPF_W | BPF_ABS, flags));
    program.push_back(statement(BPF_ALU | BPF_AND | BPF_K, __O_TMPFILE));
    program.push_back(jump(BPF_JMP | BPF_JEQ | BPF_K, __O_TMPFILE, 0, 1));
    program.push_back(statement(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EOPNOTSUPP));
    program.push_back(statement(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
}

std::vector<sock_filter> filter() {
    std::vector<sock_filter> program;
    program.push_back(statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)));
    program.push_back(jump(BPF_JMP | BPF_JEQ | BPF_K, kArchitecture, 1, 0));
    program.push_back(statement(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    program.push_back(statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
    // openat2 carries its flags in memory the filter cannot read: callers fall back to openat.
    program.push_back(jump(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat2, 0, 1));
    program.push_back(statement(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS));
#ifdef __NR_open
    program.push_back(jump(BPF_JMP | BPF_JEQ | BPF_K, __NR_open, 0, 5));
    refuse_unnamed(program, flags_argument(1));
#endif
    program.push_back(jump(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 0, 5));
    refuse_unnamed(program, flags_argument(2));
    program.push_back(statement(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    return program;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM [ARGUMENT...]\n", argv[0]);
        return 2;
    }
    auto program = filter();
    const sock_fprog installed{static_cast<unsigned short>(program.size()), program.data()};
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &installed) != 0) {
        std::perror("seccomp");
        return 2;
    }
    ::execv(argv[1], argv + 1);
    std::perror(argv[1]);
    return 2;
}
