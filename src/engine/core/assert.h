#pragma once
// Programmer mistakes stop the program with a message; bad data never comes here
// (it is logged and replaced by a safe value where it is read).
#include <cstdio>
#include <cstdlib>

#define SC_ASSERT(cond, msg)                                                              \
    do {                                                                                  \
        if (!(cond)) {                                                                    \
            std::fprintf(stderr, "%s:%d: assertion failed: %s (%s)\n", __FILE__, __LINE__, \
                         #cond, msg);                                                     \
            std::abort();                                                                 \
        }                                                                                 \
    } while (0)
