/*
 * Logs labelled milliseconds to stderr, counted from the first call.
 */
#pragma once
#include <cstdio>
#include <time.h>
inline void TMark(const char* what) {
    /* One start shared by every source file, as the function is inline. */
    static timespec t0 = [] { timespec t; clock_gettime(CLOCK_MONOTONIC, &t); return t; }();
    timespec t; clock_gettime(CLOCK_MONOTONIC, &t);
    std::fprintf(stderr, "TM %7.2f %s\n", (t.tv_sec - t0.tv_sec) * 1e3 + (t.tv_nsec - t0.tv_nsec) / 1e6, what);
}
