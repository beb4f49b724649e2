// The promotion tests' fixture: a game with the promotion panel and window in a
// scene, a real HTTP server on 127.0.0.1 for the descriptor and icons, and the
// helpers that read what reached the data folder.
#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/io/image.h"
#include "engine/io/open_url.h"
#include "engine/ui/widgets.h"
#include "game/crosspromo/native_ads_handler.h"
#include "game/crosspromo/self_cross_promotion_handler.h"
#include "game/crosspromo/promo_server.h"
#include "support/game_fixture.h"

namespace crosspromo_test {

namespace fs = std::filesystem;

inline constexpr const char* kPlaceholder = "ui/promo_placeholder.png";
inline constexpr const char* kStore = "https://play.google.com/store/apps/details?id=";
inline const std::string kOwnId(NativeAdsHandler::bundleIdentifier);

// A port nothing listens on: bound once, then closed.
inline int closedPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    close(fd);
    return ntohs(addr.sin_port);
}

// A listening socket that never accepts: connections queue, no byte comes back.
class SilentServer {
public:
    SilentServer() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(fd_, 8);
        socklen_t len = sizeof addr;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
    }
    ~SilentServer() { close(fd_); }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/promo.json"; }

private:
    int fd_ = -1;
    int port_ = 0;
};

inline std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline std::string storeUrl(const std::string& id) { return kStore + sc::percentEncode(id); }

// A JSON string literal of `s` (quotes and backslashes escaped).
inline std::string jsonText(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

struct SceneOptions {
    std::string type = "NativeAdsHandler";
    std::string url;
    float timeoutSeconds = 5;
    int maxDownloadBytes = 1 << 20;
};

// One panel: the handler on "Panel", its picture "Icon", its buttons "Play" (and "Ok").
inline std::string promoScene(const SceneOptions& o) {
    const bool window = o.type == "SelfCrossPromotionHandler";
    std::string fields = R"("logOn": true, "configFileUrl": ")" + o.url + R"(", "PromoImage": "/Panel/Icon",
        "PlayBtn": "/Panel/Play", "timeoutSeconds": )" + std::to_string(o.timeoutSeconds) +
                         R"(, "maxDownloadBytes": )" + std::to_string(o.maxDownloadBytes);
    if (window) fields += R"(, "OkBtn": "/Panel/Ok")";
    std::string children = R"(
        { "name": "Icon", "components": [ { "type": "UiRect" }, { "type": "Image", "fields": { "sprite": ")" +
                           std::string(kPlaceholder) + R"(" } } ] },
        { "name": "Play", "components": [ { "type": "UiRect" }, { "type": "Button" } ] })";
    if (window) children += R"(,
        { "name": "Ok", "components": [ { "type": "UiRect" }, { "type": "Button" } ] })";
    return R"({ "name": "Promo", "objects": [ { "name": "Panel", "components": [
        { "type": "UiRect" }, { "type": ")" +
           o.type + R"(", "fields": { )" + fields + R"( } } ], "children": [ )" + children + " ] } ] }";
}

class CrossPromoTest : public testing_support::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        sc::Random::clearForced();
        mark();
    }

    // --- the server's content
    std::string descriptorText(int version, const std::vector<std::string>& ids) {
        std::string apps;
        for (std::size_t i = 0; i < ids.size(); ++i) {
            if (i) apps += ",";
            apps += R"({"AppTitle": "App )" + std::to_string(i) + R"(", "IconUrl": ")" + iconUrl(static_cast<int>(i)) +
                    R"(", "Id": )" + jsonText(ids[i]) + "}";
        }
        return R"({"Version": )" + std::to_string(version) + R"(, "AppsList-iOS": [], "AppsList-Android": [)" + apps +
               "]}";
    }
    static std::vector<std::string> appIds(int n) {
        std::vector<std::string> ids;
        for (int i = 0; i < n; ++i) ids.push_back("com.example.app" + std::to_string(i));
        return ids;
    }
    std::string iconUrl(int i) const { return server.url(iconPath(i)); }
    static std::string iconPath(int i) { return "/icons/" + std::to_string(i) + ".png"; }
    // Serves a descriptor of `ids` with `version` and every icon it names.
    std::string serve(int version, const std::vector<std::string>& ids) {
        const std::string text = descriptorText(version, ids);
        server.set("/promo.json", text);
        for (std::size_t i = 0; i < ids.size(); ++i) server.set(iconPath(static_cast<int>(i)), iconPng(static_cast<int>(i)));
        return text;
    }

    // --- runs
    void open(SceneOptions o = {}) {
        if (o.url.empty()) o.url = server.url("/promo.json");
        loadSceneText(promoScene(o));
    }
    // A new run of the game on the same data folder (statics start afresh).
    void nextRun() {
        session.reset();
        session = std::make_unique<game::GameSession>(game::SessionConfig{SANDCREST_CONTENT_DIR, dataDir});
        sc::Random::clearForced();
        mark();
    }
    // Runs frames (really waiting for the network) until no sequence is left.
    bool settle(double limitSeconds = 10) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
        do {
            runFrames(1);
            if (engine().scheduler().runningCount() == 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } while (std::chrono::steady_clock::now() < end);
        return false;
    }
    void reactivate() {
        find("Panel")->setActive(false);
        find("Panel")->setActive(true);
    }

    // --- what is seen
    template <class H = NativeAdsHandler>
    H& handler() {
        H* h = engine().world().findComponent<H>(false);
        EXPECT_NE(h, nullptr);
        return *h;
    }
    std::string sprite() { return find("Icon")->getComponent<sc::Image>()->sprite.path; }
    // Presses a button and returns the addresses it opened.
    std::vector<std::string> press(const std::string& button = "Play") {
        const std::size_t before = engine().openedUrls().size();
        EXPECT_TRUE(find(button)->getComponent<sc::Button>()->click());
        const auto& urls = engine().openedUrls();
        return {urls.begin() + static_cast<std::ptrdiff_t>(before), urls.end()};
    }
    fs::path file(const std::string& name) const { return dataDir / name; }
    fs::path icon(int i) const { return file("NativeAds_" + std::to_string(i) + ".png"); }
    void mark() { logMark_ = sc::Log::size(); }
    std::vector<std::string> lines(bool errorsOnly) const {
        std::vector<std::string> out;
        for (const auto& l : sc::Log::since(logMark_))
            if (!errorsOnly || l.level == sc::LogLevel::Error) out.push_back(l.text);
        return out;
    }
    std::vector<std::string> errors() const { return lines(true); }
    bool logged(const std::string& line) const {
        for (const auto& l : lines(false))
            if (l == line) return true;
        return false;
    }
    // A first run that caches `ids` as version `version`.
    void cacheRun(int version, const std::vector<std::string>& ids) {
        serve(version, ids);
        open();
        ASSERT_TRUE(settle());
        ASSERT_TRUE(fs::exists(file("Plumvex_NativeAds.json")));
        ASSERT_EQ(errors(), std::vector<std::string>{});
    }

    PromoServer server;
    std::size_t logMark_ = 0;
};

// A real PNG of side x side pixels (it compresses to a few kB).
inline std::string squarePng(int side) {
    sc::Bitmap b{side, side, std::vector<std::uint8_t>(static_cast<std::size_t>(side) * side * 4, 90)};
    auto bytes = sc::encodePng(b);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

}  // namespace crosspromo_test
