#pragma once
// The ad policy: a few rules a live game adds on top of the ad managers' own
// behaviour. Off unless switched on, so that by default nothing changes.
//
// - retry: after a format's waterfall has failed at every tier, its loading
//   starts again from the starting tier after 2^n seconds (n = whole failures in a
//   row before this one), capped at retryCapSeconds, with +-retryJitter of
//   jitter drawn from the engine's seedable random; a load that succeeds resets n.
// - initWhenOnline: when the ads SDK reported its adapter ready while the device
//   was offline, the ad manager initialises as soon as the device is online again.
// - minInterstitialInterval: an interstitial is not shown sooner than this many
//   seconds (real time) after the last one went on screen.
// - appOpenQuietSeconds: no app-open ad within this many seconds (real time)
//   after the return from another full-screen ad of either manager.
//
// Read from "ad_policy.json" in the content folder at each session start, or from
// the file a command line or script names. Bad data is logged and the policy
// stays off, or keeps its default for a bad value. A file named on the command
// line that cannot be read or parsed is the command line's mistake (read()).
#include <filesystem>
#include <optional>
#include <string>

struct AdPolicy {
    static constexpr const char* kFileName = "ad_policy.json";

    bool enabled = false;
    bool retry = true;
    double retryCapSeconds = 64;
    double retryJitter = 0.2;
    bool initWhenOnline = true;
    double minInterstitialInterval = 60;
    double appOpenQuietSeconds = 30;

    // The delay before retry number `failures` (0 for the first whole failure):
    // 2^failures s capped, times 1 + retryJitter * draw, with `draw` in [-1, 1].
    double retryDelay(int failures, double draw) const;
    // A draw for retryDelay from the engine's random.
    static double jitterDraw();

    // Parses a policy file; on error returns nothing and sets `why`.
    static std::optional<AdPolicy> parse(const std::string& text, std::string& why);
    // Reads and parses `file` (a regular file of at most 64 KiB); on error returns
    // nothing and sets `why`.
    static std::optional<AdPolicy> read(const std::filesystem::path& file, std::string& why);
    // Reads `file`; a missing file is the default (off), logged only when the file
    // was `named` (asked for by the player); a bad one is logged and gives the default.
    static AdPolicy load(const std::filesystem::path& file, bool named = false);

    // The session's policy.
    static AdPolicy& active();
    std::string describe() const;
};
