#pragma once
// A real HTTP server on 127.0.0.1 for the cross-promotion tests: answers any
// path the test has set (status and bytes), 404 otherwise, and counts hits.
#include <httplib.h>
#include <zlib.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace crosspromo_test {

// PNG bytes of a small 4x4 RGB icon, different for each `n`. Written by hand
// rather than with the engine's encoder so that a test can also make a header
// that lies: `declaredSide` other than 4 claims another size over the same
// 4x4 pixels.
inline std::string iconPng(int n, std::uint32_t declaredSide = 4) {
    auto put32 = [](std::string& out, std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
    };
    auto chunk = [&](std::string& out, const char* type, const std::string& data) {
        put32(out, static_cast<std::uint32_t>(data.size()));
        const std::string body = std::string(type, 4) + data;
        out += body;
        put32(out, static_cast<std::uint32_t>(
                       crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
    };
    std::string header;
    put32(header, declaredSide);
    put32(header, declaredSide);
    header += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB, no interlace
    std::string raw;
    for (int y = 0; y < 4; ++y) {
        raw += '\0';  // filter: none
        for (int x = 0; x < 4; ++x) raw += {static_cast<char>(40 * n), static_cast<char>(60 * x), static_cast<char>(60 * y)};
    }
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
             static_cast<uLong>(raw.size()));
    packed.resize(size);
    std::string png = "\x89PNG\r\n\x1a\n";
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", packed);
    chunk(png, "IEND", "");
    return png;
}

class PromoServer {
public:
    PromoServer() {
        // Loopback requests must not wander off to a proxy from the environment.
        for (const char* v : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            unsetenv(v);
        server_.Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            ++hits_[req.path];
            auto it = routes_.find(req.path);
            if (it == routes_.end()) {
                res.status = 404;
                res.set_content("no such file", "text/plain");
                return;
            }
            res.status = it->second.status;
            res.set_content(it->second.body, "application/octet-stream");
        });
        server_.set_tcp_nodelay(true);
        // One request per connection: stopping the server never waits out a kept-alive one.
        server_.set_keep_alive_max_count(1);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] {
            server_.listen_after_bind();
            done_ = true;
        });
        // A stop before the server runs is lost and would leave listen going for
        // ever: the tests start once it runs (or has given up).
        while (!server_.is_running() && !done_) std::this_thread::yield();
    }
    ~PromoServer() {
        server_.stop();
        thread_.join();
    }
    PromoServer(const PromoServer&) = delete;
    PromoServer& operator=(const PromoServer&) = delete;

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    void set(const std::string& path, std::string body, int status = 200) {
        std::lock_guard lock(mutex_);
        routes_[path] = {status, std::move(body)};
    }
    void remove(const std::string& path) {
        std::lock_guard lock(mutex_);
        routes_.erase(path);
    }
    int hits(const std::string& path) {
        std::lock_guard lock(mutex_);
        return hits_[path];
    }

private:
    struct Route {
        int status = 200;
        std::string body;
    };
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::atomic<bool> done_{false};
    std::mutex mutex_;
    std::map<std::string, Route> routes_;
    std::map<std::string, int> hits_;
};

}  // namespace crosspromo_test
