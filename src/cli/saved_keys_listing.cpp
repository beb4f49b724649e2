#include "cli/saved_keys_listing.h"

#include "engine/core/utf8.h"
#include "engine/io/preference_store.h"

namespace cli {

std::string escapeForLine(std::string_view text, bool spaces) {
    return sc::escapeControls(text, {.backslash = true, .spaces = spaces});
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
