// Runs for the build machine in front of qemu-arm:
//
//   tavro-qemu-arm /usr/bin/qemu-arm -L SYSROOT PROGRAM ARGS...
//
// qemu-user (Debian 12's 7.2) hands the emulated program its environment
// in reverse order. The tests check that tavro passes its environment on
// unchanged, order included, so the order is reversed once more here and
// the emulated program sees the environment exactly as it was given.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <vector>

extern char **environ;

int main(int argc, char **argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: %s QEMU [ARGS...]\n", argv[0]);
        return 2;
    }
    std::vector<char *> env;
    for (char **e = environ; *e != nullptr; e++)
        env.insert(env.begin(), *e);
    env.push_back(nullptr);
    execve(argv[1], argv + 1, env.data());
    fprintf(stderr, "%s: cannot run %s: %s\n", argv[0], argv[1], strerror(errno));
    return 127;
}
