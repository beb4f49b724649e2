#include "game/state/saved_range.h"

#include <string>

#include "engine/core/log.h"
#include "engine/io/preference_store.h"

namespace saved {

int index(const char* key, int count, std::string_view reader) {
    const int stored = sc::PreferenceStore::current().getInt(key);
    if (stored >= 0 && stored < count) return stored;
    sc::Log::warning(std::string(reader) + ": the saved \"" + key + "\" " + std::to_string(stored) + " is not 0 to " +
                     std::to_string(count - 1) + " (a damaged save); 0 is used");
    return 0;
}

int amount(const char* key, std::string_view reader) {
    const int stored = sc::PreferenceStore::current().getInt(key);
    if (stored >= 0) return stored;
    sc::Log::warning(std::string(reader) + ": the saved \"" + key + "\" " + std::to_string(stored) +
                     " is below 0 (a damaged save); 0 is used");
    return 0;
}

}  // namespace saved
