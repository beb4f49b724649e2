#pragma once
// HTTP GET in the background.
//
//   auto req = HttpClient::instance().get("https://example.org/list.json");
//   co_await awaitRequest(req);                 // inside a timed sequence (sequence/await_request.h)
//   if (req->result().ok) use(req->result().body);
//
// What the client promises:
// - get() never blocks: transfers run on one worker thread (libcurl multi);
//   the caller polls done() or awaits the request in a timed sequence;
// - only http:// and https:// addresses are fetched; any other address fails
//   at once (the request is done when get() returns);
// - redirects are followed to https:// only, at most 3 of them;
// - the connect and whole-transfer timeouts of HttpLimits hold (0 means none);
// - the body never grows past HttpLimits::maxBytes: the transfer is aborted
//   as soon as it would, and the result says so;
// - a status outside 200..299 is a failure (status and body are still kept);
// - scripted answers (serve / fail) replace the network for an exact URL,
//   for tests and the scenario runner; they obey the scheme rule and byte cap.
// The client does not log: the result carries the error text and the caller
// decides what to write.
#include <atomic>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "engine/core/assert.h"

namespace sc {

struct HttpLimits {
    long connectTimeoutMs = 5000;
    long totalTimeoutMs = 15000;
    std::size_t maxBytes = 1 << 20;
};

struct HttpResult {
    bool ok = false;
    long status = 0;   // HTTP status, 0 when no response arrived
    std::string body;  // the bytes received, unchanged
    std::string error; // empty when ok
};

// One GET. Shared between the caller and the worker; the worker writes the
// result once and then raises the done flag, so a caller that has seen done()
// may read result() from any thread.
class HttpRequest {
public:
    explicit HttpRequest(std::string url, HttpLimits limits)
        : url_(std::move(url)), limits_(limits) {}

    const std::string& url() const { return url_; }
    const HttpLimits& limits() const { return limits_; }

    bool done() const { return done_.load(std::memory_order_acquire); }
    const HttpResult& result() const {
        SC_ASSERT(done(), "HttpRequest::result() read before the request is done");
        return result_;
    }

    // Worker side: stores the result and marks the request done. Once only.
    void complete(HttpResult result);

private:
    std::string url_;
    HttpLimits limits_;
    HttpResult result_;
    std::atomic<bool> done_{false};
};

class HttpClient {
public:
    HttpClient();
    // Stops the worker; requests still in flight complete with an error.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    std::shared_ptr<HttpRequest> get(const std::string& url, HttpLimits limits = {});

    // Scripted answers: `url` (matched exactly) is answered with status 200 and
    // `body`, or fails with `error`, in place of the network. A later call for
    // the same URL replaces the earlier one.
    void serve(const std::string& url, std::string body);
    void fail(const std::string& url, std::string error);
    void clearOverrides();
    // When set, a URL with no scripted answer fails at once instead of reaching
    // the network: headless runs stay reproducible and never wait on a lookup.
    void setScriptedOnly(bool on);

    // The process-wide client the game uses.
    static HttpClient& instance();

private:
    struct Override {
        bool fails = false;
        std::string text;  // body, or error when fails
    };
    struct Worker;

    bool answerFromOverride(HttpRequest& req);

    std::mutex mutex_;
    std::map<std::string, Override> overrides_;
    bool scriptedOnly_ = false;
    std::unique_ptr<Worker> worker_;  // started on the first network request
};

}  // namespace sc
