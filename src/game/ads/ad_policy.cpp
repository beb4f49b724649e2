#include "game/ads/ad_policy.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/io/bounded_file.h"
#include "platform/json_reader.h"

namespace {

constexpr std::size_t kMaxPolicyBytes = 64 * 1024;
constexpr double kMaxSeconds = 24 * 3600;

// A number field in [0, max]; absent keeps `value`.
bool readSeconds(const sc::JsonNode& doc, const char* key, double max, double& value, std::string& why) {
    if (!doc.has(key)) return true;
    const auto v = doc.getDouble(key);
    if (!v || !std::isfinite(*v) || *v < 0 || *v > max) {
        why = std::string(key) + " must be a number from 0 to " + std::to_string(static_cast<long long>(max));
        return false;
    }
    value = *v;
    return true;
}

bool readBool(const sc::JsonNode& doc, const char* key, bool& value, std::string& why) {
    if (!doc.has(key)) return true;
    const auto v = doc.getBool(key);
    if (!v) {
        why = std::string(key) + " must be true or false";
        return false;
    }
    value = *v;
    return true;
}

// The first key (in name order) that the policy does not know, if any.
std::optional<std::string> unknownKey(std::vector<std::string> keys) {
    static const char* kKeys[] = {"enabled", "retry", "retryCapSeconds", "retryJitter", "initWhenOnline",
                                  "minInterstitialInterval", "appOpenQuietSeconds"};
    std::sort(keys.begin(), keys.end());
    for (const std::string& key : keys)
        if (std::none_of(std::begin(kKeys), std::end(kKeys), [&](const char* k) { return key == k; })) return key;
    return std::nullopt;
}

}  // namespace

// Doubles from 1 s and stops at the cap, then applies the jitter. With a cap of 64 and jitter 0.2,
// 3 failures and a draw of 0.5 give 8 * 1.1 = 8.8 s; 10 failures give 64, and a draw of 1 takes
// that to 76.8, so the cap does not bound the final result. A negative count is treated as 0.
double AdPolicy::retryDelay(int failures, double draw) const {
    double base = std::min(retryCapSeconds, std::ldexp(1.0, std::clamp(failures, 0, 30)));
    return base * (1.0 + retryJitter * std::clamp(draw, -1.0, 1.0));
}

// Kept apart from retryDelay, which takes the draw as an argument and so gives the same result for
// the same input.
double AdPolicy::jitterDraw() { return static_cast<double>(sc::Random::rangeFloat(-1.0f, 1.0f)); }

std::optional<AdPolicy> AdPolicy::parse(const std::string& text, std::string& why) {
    sc::JsonReader reader;
    const auto doc = reader.parse(text);
    const auto keys = doc ? doc->memberNames() : std::nullopt;
    if (!keys) {
        why = "not a JSON object";
        return std::nullopt;
    }
    if (auto key = unknownKey(*keys)) {
        why = "unknown key \"" + *key + "\"";
        return std::nullopt;
    }
    const sc::JsonNode& root = *doc;
    AdPolicy p;
    if (!readBool(root, "enabled", p.enabled, why) || !readBool(root, "retry", p.retry, why) ||
        !readBool(root, "initWhenOnline", p.initWhenOnline, why) ||
        !readSeconds(root, "retryCapSeconds", kMaxSeconds, p.retryCapSeconds, why) ||
        !readSeconds(root, "retryJitter", 1, p.retryJitter, why) ||
        !readSeconds(root, "minInterstitialInterval", kMaxSeconds, p.minInterstitialInterval, why) ||
        !readSeconds(root, "appOpenQuietSeconds", kMaxSeconds, p.appOpenQuietSeconds, why))
        return std::nullopt;
    if (p.retryCapSeconds < 1) {
        why = "retryCapSeconds must be at least 1";
        return std::nullopt;
    }
    return p;
}

std::optional<AdPolicy> AdPolicy::read(const std::filesystem::path& file, std::string& why) {
    auto text = sc::readBoundedFile(file, kMaxPolicyBytes, why);
    if (!text) return std::nullopt;
    return parse(*text, why);
}

AdPolicy AdPolicy::load(const std::filesystem::path& file, bool named) {
    std::error_code ec;
    if (!named && !std::filesystem::exists(file, ec)) return AdPolicy{};
    std::string why;
    if (auto p = read(file, why)) return *p;
    sc::Log::warning("Ad policy " + file.string() + " refused: " + why + "; the policy stays off");
    return AdPolicy{};
}

// Built at the first call and returned by reference, so a policy assigned through it is seen by
// later callers.
AdPolicy& AdPolicy::active() {
    static AdPolicy policy;
    return policy;
}

std::string AdPolicy::describe() const {
    if (!enabled) return "off";
    std::ostringstream os;
    // The cap is cut to whole seconds for display, so 90.5 shows as 90; a jitter of 0.25 shows as
    // 25%.
    os << "on: retry " << (retry ? "2^n s up to " + std::to_string(static_cast<int>(retryCapSeconds)) + " s" : "off")
       << " +-" << static_cast<int>(std::lround(retryJitter * 100)) << "%, init when online "
       << (initWhenOnline ? "yes" : "no") << ", interstitials " << minInterstitialInterval
       << " s apart, no app-open " << appOpenQuietSeconds << " s after a full-screen ad";
    return os.str();
}
