// SPDX-License-Identifier: Apache-2.0
// The calls of the system layer that a board with a console and no file system
// or processes answers as such a system does: there is no path to open, stat,
// make or remove (ENOENT), no program to start (ENOENT), no process to fork
// (ENOSYS) or wait for (ECHILD), no source of entropy (ENOSYS). Newlib's
// wrappers and GCC's C++ library reach them (fopen, std::ofstream,
// std::filesystem, system(), arc4random): such a program links, and its call
// fails as the standard lets it.
#include <errno.h>
#include <fcntl.h>
#include <stddef.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

bool is_console(int fd) {
    return fd >= 0 && fd <= 2;
}

int no_such_file() {
    errno = ENOENT;
    return -1;
}

} // namespace

extern "C" {

int open(const char *, int, ...) {
    return no_such_file();
}
int stat(const char *, struct stat *) {
    return no_such_file();
}
int unlink(const char *) {
    return no_such_file();
}
int link(const char *, const char *) {
    return no_such_file();
}
int mkdir(const char *, mode_t) {
    return no_such_file();
}
int chdir(const char *) {
    return no_such_file();
}
int chmod(const char *, mode_t) {
    return no_such_file();
}
long pathconf(const char *, int) {
    return no_such_file();
}
// No working directory: there is no directory at all.
char *getcwd(char *, size_t) {
    errno = ENOENT;
    return nullptr;
}
int execve(const char *, char *const[], char *const[]) {
    return no_such_file();
}

// The console's descriptors are open for reading and writing; nothing else is
// asked of them.
int fcntl(int fd, int command, ...) {
    if (!is_console(fd)) {
        errno = EBADF;
        return -1;
    }
    if (command == F_GETFL)
        return O_RDWR;
    if (command == F_GETFD)
        return 0;
    errno = EINVAL;
    return -1;
}

int fork() {
    errno = ENOSYS;
    return -1;
}
int wait(int *) {
    errno = ECHILD;
    return -1;
}
int getentropy(void *, size_t) {
    errno = ENOSYS;
    return -1;
}

} // extern "C"
