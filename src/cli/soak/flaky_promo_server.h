#pragma once
// A flaky cross-promotion server for the soak, answering through the HTTP
// client's scripted answers so nothing goes to the network. Each descriptor
// address the game's promotion handlers use gets one of: a good descriptor (a
// few apps, the game's own among them at times, hostile ids at times), a
// truncated one, one with wrong types, an empty list, bytes that are not JSON,
// or a network error. The icons those descriptors name are good PNG files,
// damaged ones or errors. Answers change whenever the soak calls flake().
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>

namespace cli::soak {

class FlakyPromoServer {
public:
    explicit FlakyPromoServer(std::mt19937_64& rng) : rng_(rng) {}

    // The addresses the running handlers read (their "configFileUrl" field):
    // each new one is answered at once.
    void noticeDescriptorUrl(const std::string& url);
    // Draws new answers for every address seen so far, icons included.
    void flake();
    // Forgets the addresses (a new session).
    void reset();

    // How often each kind of answer was given ("good", "truncated", ...).
    const std::map<std::string, long>& answers() const { return answers_; }

private:
    void answerDescriptor(const std::string& url);
    void answerIcon(const std::string& url);
    std::string descriptor();
    void count(const std::string& kind) { ++answers_[kind]; }
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

    std::mt19937_64& rng_;
    std::set<std::string> descriptors_;
    std::map<std::string, long> answers_;
};

}  // namespace cli::soak
