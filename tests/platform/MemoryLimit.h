#pragma once
#include <sys/resource.h>
#include <unistd.h>

#include <cstddef>
#include <fstream>

/// Lets the process take at most `bytes` more address space, so that a larger allocation fails.
/// Meant for the child process of a death test.
inline void limitFreshMemory(size_t bytes) {
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0;
    statm >> pages;
    rlim_t cap = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + bytes;
    rlimit lim{cap, cap};
    setrlimit(RLIMIT_AS, &lim);
}
