// The soak's flaky promotion server: a new descriptor address is answered at
// once and only once, flake() answers every address seen and the icons again,
// a new session forgets the addresses, and each answer is what its count says
// it is. Every kind of answer, and the ids the handlers must cope with, come up.
#include "cli/soak/flaky_promo_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/io/http.h"
#include "engine/io/image.h"

namespace {

using cli::soak::FlakyPromoServer;
using Json = nlohmann::json;

constexpr const char* kDescriptor = "https://sandcrest.example/promo/test/descriptor.json";
constexpr const char* kOther = "https://sandcrest.example/promo/test/other.json";
constexpr int kIcons = 6;

std::string iconUrl(int i) { return "https://sandcrest.example/promo/soak/icon" + std::to_string(i) + ".png"; }

long total(const FlakyPromoServer& s, const std::string& prefix) {
    long n = 0;
    for (const auto& [kind, count] : s.answers()) n += kind.rfind(prefix, 0) == 0 ? count : 0;
    return n;
}

// What the client answers for `url` now (scripted answers complete at once).
sc::HttpResult fetch(const std::string& url) {
    auto req = sc::HttpClient::instance().get(url);
    EXPECT_TRUE(req->done()) << url;
    return req->done() ? req->result() : sc::HttpResult{};
}

// The kind of descriptor answer `r` is, judged from the answer alone.
std::string descriptorKind(const sc::HttpResult& r, std::set<std::string>& ids) {
    if (!r.ok) return "descriptor network error";
    if (!Json::accept(r.body)) {
        if (r.body.rfind("<html>", 0) == 0) return "descriptor not json";
        const std::string head = "{\"Version\":";
        return head.compare(0, std::min(head.size(), r.body.size()), r.body, 0, head.size()) == 0 ? "descriptor truncated"
                                                                                                  : "unknown";
    }
    const Json j = Json::parse(r.body);
    if (!j["Version"].is_number_integer()) return "descriptor wrong types";
    const Json& apps = j["AppsList-Android"];
    if (!apps.is_array()) return "unknown";
    if (apps.empty() && !j.contains("AppsList-iOS")) return "descriptor empty list";
    std::set<std::string> icons;
    for (int i = 0; i < kIcons; ++i) icons.insert(iconUrl(i));
    for (const Json& app : apps) {
        if (!app["AppTitle"].is_string() || !app["Id"].is_string() || !icons.count(app["IconUrl"].get<std::string>()))
            return "unknown";
        ids.insert(app["Id"].get<std::string>());
    }
    return "descriptor good";
}

std::string iconKind(const sc::HttpResult& r) {
    if (!r.ok) return "icon network error";
    if (r.body == "not an image") return "icon not png";
    const auto b = sc::decodePng(r.body);
    // A damaged file may still decode (a flipped byte in a part the decoder skips): judged by count only.
    return b && b->w >= 1 && b->w <= 16 && b->h >= 1 && b->h <= 16 ? "icon good" : "icon damaged";
}

class FlakyPromo : public ::testing::Test {
protected:
    void TearDown() override { sc::HttpClient::instance().clearOverrides(); }
    std::mt19937_64 rng{11};
    FlakyPromoServer server{rng};
};

TEST_F(FlakyPromo, ANewAddressIsAnsweredAtOnceAndOnlyOnce) {
    server.noticeDescriptorUrl("");
    EXPECT_TRUE(server.answers().empty());
    server.noticeDescriptorUrl(kDescriptor);
    EXPECT_EQ(total(server, "descriptor"), 1);
    std::set<std::string> ids;
    EXPECT_NE(descriptorKind(fetch(kDescriptor), ids), "unknown");
    server.noticeDescriptorUrl(kDescriptor);
    EXPECT_EQ(total(server, "descriptor"), 1) << "a known address keeps its answer until the next flake";
    server.noticeDescriptorUrl(kOther);
    EXPECT_EQ(total(server, "descriptor"), 2);
    EXPECT_EQ(total(server, "icon"), 0);
}

TEST_F(FlakyPromo, FlakeAnswersEveryAddressSeenAndTheIcons) {
    server.noticeDescriptorUrl(kDescriptor);
    server.noticeDescriptorUrl(kOther);
    server.flake();
    EXPECT_EQ(total(server, "descriptor"), 4);
    EXPECT_EQ(total(server, "icon"), kIcons);
    for (int i = 0; i < kIcons; ++i) EXPECT_NE(iconKind(fetch(iconUrl(i))), "unknown");
    // A new session: the addresses are forgotten, so only the icons change, and
    // an address seen again is new again.
    server.reset();
    server.flake();
    EXPECT_EQ(total(server, "descriptor"), 4);
    EXPECT_EQ(total(server, "icon"), 2 * kIcons);
    server.noticeDescriptorUrl(kDescriptor);
    EXPECT_EQ(total(server, "descriptor"), 5);
}

// Flake after flake, each answer is of the kind counted for it, every kind
// comes up, and good descriptors name the game itself and the hostile ids.
TEST_F(FlakyPromo, EachAnswerIsWhatItsCountSays) {
    server.noticeDescriptorUrl(kDescriptor);
    std::set<std::string> ids;
    std::map<std::string, long> seen;
    for (int round = 0; round < 300; ++round) {
        const auto before = server.answers();
        server.flake();
        std::string counted;
        for (const auto& [kind, n] : server.answers())
            if (kind.rfind("descriptor", 0) == 0 && n != (before.count(kind) ? before.at(kind) : 0)) counted = kind;
        const std::string served = descriptorKind(fetch(kDescriptor), ids);
        ASSERT_EQ(served, counted) << "round " << round;
        ++seen[served];
        for (int i = 0; i < kIcons; ++i) ++seen[iconKind(fetch(iconUrl(i)))];
    }
    for (const char* kind : {"descriptor good", "descriptor truncated", "descriptor wrong types", "descriptor not json",
                             "descriptor empty list", "descriptor network error", "icon good", "icon damaged",
                             "icon not png", "icon network error"}) {
        EXPECT_GT(server.answers().count(kind) ? server.answers().at(kind) : 0, 0) << kind;
    }
    EXPECT_GE(seen["icon good"], server.answers().at("icon good"));
    EXPECT_EQ(seen["icon not png"], server.answers().at("icon not png"));
    EXPECT_EQ(seen["icon network error"], server.answers().at("icon network error"));
    EXPECT_TRUE(ids.count("com.velmarot.sandcrest")) << "the game's own id, which the handlers skip";
    EXPECT_TRUE(ids.count("com.example.a&b=c?d#e/f g")) << "an id that must stay one query value";
    EXPECT_TRUE(ids.count("com.example.\xc3\xa9t\xc3\xa9"));
}

TEST_F(FlakyPromo, TheSameSeedGivesTheSameAnswers) {
    std::mt19937_64 otherRng{11};
    FlakyPromoServer other{otherRng};
    for (FlakyPromoServer* s : {&server, &other}) {
        s->noticeDescriptorUrl(kDescriptor);
        for (int i = 0; i < 20; ++i) s->flake();
    }
    EXPECT_EQ(server.answers(), other.answers());
}

}  // namespace
