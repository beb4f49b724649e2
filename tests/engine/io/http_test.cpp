// HttpClient against a real server on 127.0.0.1 (and a socket that never answers).
#include "engine/io/http.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <thread>

#include "engine/sequence/await_request.h"
#include "engine/sequence/scheduler.h"

namespace sc {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Loopback requests must not wander off to a proxy from the environment.
void clearProxies() {
    for (const char* v : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        unsetenv(v);
}

// Waits (really) until the request is done; false after `limit`.
bool waitDone(const HttpRequest& r, std::chrono::milliseconds limit = 10s) {
    // The steady clock is unaffected by changes to the system time. The loop tests done() again
    // after each sleep before it looks at the deadline, so a request that finishes during the last
    // sleep still counts.
    const auto end = Clock::now() + limit;
    while (!r.done()) {
        if (Clock::now() > end) return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// Serves fixed routes from its own thread on a free loopback port. The constructor binds before it
// starts the thread, so url() already has the port when the object is ready. Handlers run on
// server threads while tests read the counts, hence the mutex around hits_.
class LocalServer {
public:
    LocalServer() {
        server_.Get("/hello", [this](const httplib::Request&, httplib::Response& res) {
            count("/hello");
            res.set_content("hello world", "text/plain");
        });
        server_.Get(R"(/bytes/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(std::string(std::stoul(req.matches[1]), 'x'), "application/octet-stream");
        });
        // No Content-Length: the size is only known while the body arrives.
        server_.Get(R"(/chunked/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            const std::size_t total = std::stoul(req.matches[1]);
            res.set_chunked_content_provider(
                "application/octet-stream", [total](std::size_t offset, httplib::DataSink& sink) {
                    // The server calls this again with the offset reached so far until done() is
                    // called. For a total of 250 it writes 100, 100 and 50 bytes, and the call at
                    // offset 250 ends the body.
                    if (offset >= total) {
                        sink.done();
                        return true;
                    }
                    const std::string chunk(std::min<std::size_t>(100, total - offset), 'y');
                    return sink.write(chunk.data(), chunk.size());
                });
        });
        server_.Get("/gone", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("not here", "text/plain");
        });
        server_.Get("/to-http", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect(url("/hello"));
        });
        server_.set_tcp_nodelay(true);  // no Nagle pause between header and body
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~LocalServer() {
        // Ends the listen loop that the thread is running, which join() waits for.
        server_.stop();
        thread_.join();
    }

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    int hits(const std::string& path) {
        std::lock_guard lock(mutex_);
        // Looking up a path that was not counted inserts 0, so an unvisited route reads as no
        // hits. The /hello handler is the only one that counts.
        return hits_[path];
    }

private:
    void count(const std::string& path) {
        std::lock_guard lock(mutex_);
        ++hits_[path];
    }

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::map<std::string, int> hits_;
};

// A listening socket nobody accepts from: connections complete (the kernel
// queues them) but no byte ever comes back.
class SilentServer {
public:
    // backlog < 0: bound but never listening, so the port stays ours and every
    // connection to it is refused (a closed port could be taken by another
    // test's server meanwhile).
    explicit SilentServer(int backlog = 8) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        if (backlog >= 0) listen(fd_, backlog);
        socklen_t len = sizeof addr;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
    }
    ~SilentServer() { close(fd_); }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

class HttpTest : public ::testing::Test {
protected:
    HttpTest() { clearProxies(); }
    LocalServer server;
    // Declared after the server and so destroyed before it, which lets the client shut down while
    // the server is still there.
    HttpClient client;
};

TEST_F(HttpTest, FetchesBodyAndStatus) {
    auto req = client.get(server.url("/hello"));
    ASSERT_TRUE(waitDone(*req));
    EXPECT_TRUE(req->result().ok) << req->result().error;
    EXPECT_EQ(req->result().status, 200);
    EXPECT_EQ(req->result().body, "hello world");
    EXPECT_EQ(req->result().error, "");
}

// A 404 is a completed exchange, so the status is kept, yet ok is false and the error text carries
// the number.
TEST_F(HttpTest, StatusOutside2xxIsAFailure) {
    for (const char* path : {"/gone", "/no-such-route"}) {
        auto req = client.get(server.url(path));
        ASSERT_TRUE(waitDone(*req)) << path;
        EXPECT_FALSE(req->result().ok) << path;
        EXPECT_EQ(req->result().status, 404) << path;
        EXPECT_NE(req->result().error.find("404"), std::string::npos) << req->result().error;
    }
}

TEST_F(HttpTest, ByteCapHoldsWithAndWithoutContentLength) {
    struct Case {
        const char* path;
        std::size_t cap;
        bool ok;
    };
    const Case cases[] = {
        {"/bytes/1000", 1000, true},     // exactly at the cap
        {"/bytes/1001", 1000, false},    // announced size over the cap
        {"/chunked/1000", 1000, true},
        {"/chunked/5000", 1000, false},  // found out while receiving
        {"/chunked/2000000", 1 << 20, false},
    };
    for (const Case& c : cases) {
        HttpLimits limits;
        limits.maxBytes = c.cap;
        auto req = client.get(server.url(c.path), limits);
        ASSERT_TRUE(waitDone(*req)) << c.path;
        const HttpResult& r = req->result();
        EXPECT_EQ(r.ok, c.ok) << c.path << ": " << r.error;
        // The cap binds failures too: a chunked body of 5000 bytes against a cap of 1000 may leave
        // at most 1000 bytes in the result. Passing rows ask for exactly the cap, so there the
        // size must equal it.
        EXPECT_LE(r.body.size(), c.cap) << c.path;
        if (c.ok) {
            EXPECT_EQ(r.body.size(), c.cap) << c.path;
        } else {
            EXPECT_NE(r.error.find("byte cap of " + std::to_string(c.cap)), std::string::npos)
                << c.path << ": " << r.error;
        }
    }
}

TEST_F(HttpTest, ServerThatNeverAnswersTimesOutWithoutBlockingTheCaller) {
    SilentServer silent;
    HttpLimits limits;
    // The kernel completes the handshake, so connecting succeeds well within this limit and it is
    // the total limit of 300 ms that ends the request.
    limits.connectTimeoutMs = 2000;
    limits.totalTimeoutMs = 300;
    const auto start = Clock::now();
    auto req = client.get(silent.url(), limits);
    EXPECT_LT(Clock::now() - start, 100ms) << "get() must not wait for the network";
    EXPECT_FALSE(req->done());
    ASSERT_TRUE(waitDone(*req, 5s));
    const auto elapsed = Clock::now() - start;
    EXPECT_FALSE(req->result().ok);
    EXPECT_EQ(req->result().status, 0);
    EXPECT_NE(req->result().error.find("timed out"), std::string::npos) << req->result().error;
    // Measured from before get(), about 300 ms is expected. At least 250 ms shows that the request
    // really waited, and the 3 s leave room for a busy machine.
    EXPECT_GE(elapsed, 250ms);
    EXPECT_LT(elapsed, 3s);
}

TEST_F(HttpTest, ConnectTimeoutHoldsWhenTheHandshakeNeverCompletes) {
    // A backlog of 0 with its queue filled: the kernel drops further handshakes.
    SilentServer silent(0);
    std::vector<int> fillers;
    for (int i = 0; i < 4; ++i) {
        // A non-blocking connect returns at once even when its handshake cannot finish. The
        // results are ignored, as these sockets need only take up the queue.
        int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<std::uint16_t>(silent.port()));
        connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        fillers.push_back(fd);
    }
    // Gives the handshakes time to fill the queue before the client makes its own attempt.
    std::this_thread::sleep_for(50ms);
    HttpLimits limits;
    limits.connectTimeoutMs = 300;
    // Far above the connect limit, so a request that ends within 3 s was ended by the connect
    // limit and not by this one.
    limits.totalTimeoutMs = 10000;
    const auto start = Clock::now();
    auto req = client.get(silent.url(), limits);
    ASSERT_TRUE(waitDone(*req, 5s));
    const auto elapsed = Clock::now() - start;
    for (int fd : fillers) close(fd);
    EXPECT_FALSE(req->result().ok);
    EXPECT_GE(elapsed, 250ms);
    EXPECT_LT(elapsed, 3s) << req->result().error;
}

TEST_F(HttpTest, RefusedConnectionFails) {
    SilentServer refusing(-1);
    auto req = client.get(refusing.url());
    ASSERT_TRUE(waitDone(*req));
    EXPECT_FALSE(req->result().ok);
    EXPECT_FALSE(req->result().error.empty());
}

TEST_F(HttpTest, OtherSchemesFailAtOnce) {
    for (const char* url : {"ftp://127.0.0.1/x", "file:///etc/hostname", "gopher://x/", "127.0.0.1/x",
                            "", "httpx://127.0.0.1/", "http:/127.0.0.1/"}) {
        auto req = client.get(url);
        ASSERT_TRUE(req->done()) << url;  // no trip to the worker
        EXPECT_FALSE(req->result().ok) << url;
        EXPECT_NE(req->result().error.find("only http and https"), std::string::npos) << url;
    }
    // Scheme names are case-insensitive.
    auto req = client.get("HTTP" + server.url("/hello").substr(4));
    ASSERT_TRUE(waitDone(*req));
    EXPECT_TRUE(req->result().ok) << req->result().error;
}

TEST_F(HttpTest, RedirectToPlainHttpIsNotFollowed) {
    auto req = client.get(server.url("/to-http"));
    ASSERT_TRUE(waitDone(*req));
    EXPECT_FALSE(req->result().ok);
    EXPECT_FALSE(req->result().error.empty());
    // A failed result alone would not show that the target was left alone, so the server's own
    // count is checked as well.
    EXPECT_EQ(server.hits("/hello"), 0) << "the redirect target was fetched";
}

TEST_F(HttpTest, ManyRequestsAtOnceAllComplete) {
    std::vector<std::shared_ptr<HttpRequest>> reqs;
    // Sizes run 0, 37, 74 up to 851, so a body handed to the wrong request shows up by its length,
    // and request 0 covers an empty body.
    for (int i = 0; i < 24; ++i) reqs.push_back(client.get(server.url("/bytes/" + std::to_string(i * 37))));
    for (int i = 0; i < 24; ++i) {
        ASSERT_TRUE(waitDone(*reqs[i])) << i;
        EXPECT_TRUE(reqs[i]->result().ok) << i << ": " << reqs[i]->result().error;
        EXPECT_EQ(reqs[i]->result().body.size(), static_cast<std::size_t>(i * 37));
    }
}

TEST_F(HttpTest, OverridesAnswerInPlaceOfTheNetwork) {
    const std::string local = server.url("/hello");
    client.serve(local, "scripted body");
    client.serve("https://promo.invalid/list.json", "{}");
    client.fail("https://promo.invalid/icon.png", "no route to host");

    struct Case {
        std::string url;
        bool ok;
        std::string body, error;
    };
    const Case cases[] = {
        {local, true, "scripted body", ""},
        {"https://promo.invalid/list.json", true, "{}", ""},
        {"https://promo.invalid/icon.png", false, "", "no route to host"},
    };
    for (const Case& c : cases) {
        auto req = client.get(c.url);
        ASSERT_TRUE(req->done()) << c.url;
        EXPECT_EQ(req->result().ok, c.ok) << c.url;
        EXPECT_EQ(req->result().body, c.body) << c.url;
        EXPECT_EQ(req->result().error, c.error) << c.url;
    }
    EXPECT_EQ(server.hits("/hello"), 0);

    // A later answer for the same URL replaces the earlier one.
    client.fail(local, "down");
    EXPECT_EQ(client.get(local)->result().error, "down");

    // Scripted bodies obey the byte cap like real ones.
    HttpLimits small;
    // The scripted body below has six bytes, one more than this cap allows.
    small.maxBytes = 5;
    client.serve("https://promo.invalid/big", "123456");
    EXPECT_FALSE(client.get("https://promo.invalid/big", small)->result().ok);

    client.clearOverrides();
    auto real = client.get(local);
    ASSERT_TRUE(waitDone(*real));
    EXPECT_EQ(real->result().body, "hello world");
    // Exactly one hit: the request after clearOverrides() reached the server and the scripted ones
    // before it did not.
    EXPECT_EQ(server.hits("/hello"), 1);
}

// Destroying the client has to finish its open requests, or a holder polling done() would wait
// without end. The shared pointer outlives the client, so the result can still be read after the
// block.
TEST(HttpClientShutdown, InFlightRequestsCompleteWhenTheClientGoes) {
    clearProxies();
    SilentServer silent;
    std::shared_ptr<HttpRequest> req;
    const auto start = Clock::now();
    {
        HttpClient client;
        HttpLimits limits;
        // A limit of one minute rules out a timeout: if the block ends within 2 s, the client's
        // destruction ended the request.
        limits.totalTimeoutMs = 60000;
        req = client.get(silent.url(), limits);
        std::this_thread::sleep_for(50ms);
    }
    EXPECT_LT(Clock::now() - start, 2s);
    ASSERT_TRUE(req->done());
    EXPECT_FALSE(req->result().ok);
    EXPECT_NE(req->result().error.find("cancelled"), std::string::npos) << req->result().error;
}

TEST_F(HttpTest, TimedSequenceResumesWhenTheRequestIsDone) {
    Scheduler scheduler;
    // The current scheduler is set through a static call and points at a local object, so it is
    // set back to null before the test returns.
    Scheduler::setCurrent(&scheduler);
    std::string seen;
    bool finished = false;
    SilentServer silent;
    auto slow = client.get(silent.url());  // never done while we look
    auto fast = client.get(server.url("/hello"));
    // A coroutine keeps its by-value parameters in its own frame, so a and b hold their requests
    // across each wait, whereas captures would live in the lambda object. The references out and
    // end point at locals of the test, which must outlive any resumption.
    auto co = [](std::shared_ptr<HttpRequest> a, std::shared_ptr<HttpRequest> b, std::string& out,
                 bool& end) -> Sequence {
        co_await awaitRequest(a);
        out = a->result().body;
        co_await awaitRequest(b);
        end = true;
    };
    // The finished request is passed as a and the silent one as b, so the body is copied after the
    // first wait and the sequence then stays in the second.
    scheduler.start(co(fast, slow, seen, finished), nullptr, "fetch");
    std::uint64_t frame = 0;
    const auto limit = Clock::now() + 10s;
    while (seen.empty() && Clock::now() < limit) {
        // The first two arguments stay 0 and only the frame number rises, so the finished request
        // is what resumes the sequence, not passing time.
        scheduler.setClocks(0, 0, ++frame);
        scheduler.resumeDue();
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(seen, "hello world");
    // These passes run without sleeping, so the silent request is still open while the second wait
    // gets twenty chances to resume too early.
    for (int i = 0; i < 20; ++i) {
        scheduler.setClocks(0, 0, ++frame);
        scheduler.resumeDue();
    }
    EXPECT_FALSE(finished) << "resumed before its request was done";
    scheduler.clear();
    Scheduler::setCurrent(nullptr);
}

}  // namespace
}  // namespace sc
