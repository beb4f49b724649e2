#include "support/sandcrest_binary.h"

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>

namespace testing_support {

BinaryRun runSandcrest(const std::string& args) { return runSandcrestAfter("", args); }

BinaryRun runSandcrestAfter(const std::string& before, const std::string& args) {
    std::string cmd = before + " \"" + SANDCREST_BINARY + "\" " + args + " 2>&1";
    BinaryRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    while (fgets(buf.data(), buf.size(), p)) r.out += buf.data();
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

::testing::AssertionResult refusedInOneLine(const std::string& args, const std::string& reason) {
    const BinaryRun r = runSandcrest(args);
    if (r.code == 2 && r.out.rfind(reason, 0) == 0 && std::count(r.out.begin(), r.out.end(), '\n') == 1)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << args << ": exit " << r.code << ", wanted 2 and one line starting \""
                                         << reason << "\"; printed:\n" << r.out;
}

}  // namespace testing_support
