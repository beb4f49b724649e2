/*
 * Makes oversized file writes fail without killing the process, and line-buffers stdout.
 */
#include "cli/process_setup.h"

#include <csignal>
#include <cstdio>

namespace cli {

void prepareProcess() {
    std::signal(SIGXFSZ, SIG_IGN);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
}

}  // namespace cli
