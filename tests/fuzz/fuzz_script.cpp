// Scenario scripts are typed by testers: any text must tokenize or be refused
// with a line number, and every word must parse as a target or be refused. A
// word taken as a number is one the C library reads whole, and an integer is a number.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cli/sim/script.h"
#include "cli/sim/target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string err;
    auto script = cli::parseScript("fuzz.scn", text, err);
    if (!script) {
        if (err.rfind("fuzz.scn:", 0) != 0) __builtin_trap();
        return 0;
    }
    for (const auto& line : script->lines) {
        for (const auto& word : line.words) {
            std::string why;
            auto t = cli::parseTarget(word.text, why);
            if (!t && why.empty()) __builtin_trap();
            if (cli::isPlainInteger(word.text) && !cli::isPlainDecimal(word.text)) __builtin_trap();
            if (cli::isPlainDecimal(word.text)) {
                char* end = nullptr;
                std::strtod(word.text.c_str(), &end);
                if (end != word.text.c_str() + word.text.size()) __builtin_trap();
            }
        }
    }
    return 0;
}
