#include "game/ads/ad_policy.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/io/bounded_file.h"

namespace {

constexpr std::size_t kMaxPolicyBytes = 64 * 1024;
constexpr double kMaxSeconds = 24 * 3600;

// A number field in [0, max]; absent keeps `value`.
bool readSeconds(const nlohmann::json& doc, const char* key, double max, double& value, std::string& why) {
    if (!doc.contains(key)) return true;
    const auto& v = doc[key];
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0 || v.get<double>() > max) {
        why = std::string(key) + " must be a number from 0 to " + std::to_string(static_cast<long long>(max));
        return false;
    }
    value = v.get<double>();
    return true;
}

bool readBool(const nlohmann::json& doc, const char* key, bool& value, std::string& why) {
    if (!doc.contains(key)) return true;
    if (!doc[key].is_boolean()) {
        why = std::string(key) + " must be true or false";
        return false;
    }
    value = doc[key].get<bool>();
    return true;
}

}  // namespace

double AdPolicy::retryDelay(int failures, double draw) const {
    double base = std::min(retryCapSeconds, std::ldexp(1.0, std::clamp(failures, 0, 30)));
    return base * (1.0 + retryJitter * std::clamp(draw, -1.0, 1.0));
}

double AdPolicy::jitterDraw() { return static_cast<double>(sc::Random::rangeFloat(-1.0f, 1.0f)); }

std::optional<AdPolicy> AdPolicy::parse(const std::string& text, std::string& why) {
    auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        why = "not a JSON object";
        return std::nullopt;
    }
    for (const auto& [key, value] : doc.items()) {
        static const char* kKeys[] = {"enabled", "retry", "retryCapSeconds", "retryJitter", "initWhenOnline",
                                      "minInterstitialInterval", "appOpenQuietSeconds"};
        if (std::none_of(std::begin(kKeys), std::end(kKeys), [&](const char* k) { return key == k; })) {
            why = "unknown key \"" + key + "\"";
            return std::nullopt;
        }
    }
    AdPolicy p;
    if (!readBool(doc, "enabled", p.enabled, why) || !readBool(doc, "retry", p.retry, why) ||
        !readBool(doc, "initWhenOnline", p.initWhenOnline, why) ||
        !readSeconds(doc, "retryCapSeconds", kMaxSeconds, p.retryCapSeconds, why) ||
        !readSeconds(doc, "retryJitter", 1, p.retryJitter, why) ||
        !readSeconds(doc, "minInterstitialInterval", kMaxSeconds, p.minInterstitialInterval, why) ||
        !readSeconds(doc, "appOpenQuietSeconds", kMaxSeconds, p.appOpenQuietSeconds, why))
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

AdPolicy& AdPolicy::active() {
    static AdPolicy policy;
    return policy;
}

std::string AdPolicy::describe() const {
    if (!enabled) return "off";
    std::ostringstream os;
    os << "on: retry " << (retry ? "2^n s up to " + std::to_string(static_cast<int>(retryCapSeconds)) + " s" : "off")
       << " +-" << static_cast<int>(std::lround(retryJitter * 100)) << "%, init when online "
       << (initWhenOnline ? "yes" : "no") << ", interstitials " << minInterstitialInterval
       << " s apart, no app-open " << appOpenQuietSeconds << " s after a full-screen ad";
    return os.str();
}
