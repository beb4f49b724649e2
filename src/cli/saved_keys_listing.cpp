#include "cli/saved_keys_listing.h"

#include "engine/io/preference_store.h"

namespace cli {

std::string escapeForLine(std::string_view text, bool spaces) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else if (c == ' ' && spaces) out += "\\s";
        else if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

int listSavedKeys(const std::filesystem::path& file, std::ostream& out, std::ostream& err) {
    sc::PreferenceStore store(file, sc::PreferenceStore::Access::ReadOnly);
    for (const auto& e : store.all()) {
        const char* kind = e.kind == sc::PreferenceStore::Kind::Int     ? "int"
                           : e.kind == sc::PreferenceStore::Kind::Float ? "float"
                                                                        : "string";
        out << escapeForLine(e.key, true) << ' ' << kind << ' ' << escapeForLine(e.text, false) << '\n';
    }
    for (const std::string& problem : store.problems()) err << "sandcrest prefs: " << escapeForLine(problem, false) << '\n';
    return store.problems().empty() ? 0 : 1;
}

}  // namespace cli
