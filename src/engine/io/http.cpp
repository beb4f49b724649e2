/*
 * Runs HTTP GETs on one worker thread and hands each result back through a shared HttpRequest.
 * get() settles a request on the spot when its scheme is refused or an override answers it;
 * otherwise the request goes to the Worker, which gives it a Transfer with its own curl handle and
 * lets the multi handle drive all transfers together. The client's lock guards the overrides and
 * the worker pointer, the Worker's lock guards pending and stopping, and active needs none because
 * the worker thread alone touches it.
 */
#include "engine/io/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <thread>
#include <vector>

namespace sc {

namespace {

constexpr long kMaxRedirects = 3;
// Connections open at once to one host; more requests wait for a free one.
constexpr long kMaxConnectionsPerHost = 4;

// libcurl's global set-up has to come before its other calls. The flag is shared by the whole
// process, so a second HttpClient does not repeat it.
void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool hasFetchableScheme(const std::string& url) {
    const auto colon = url.find("://");
    if (colon == std::string::npos) return false;
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return scheme == "http" || scheme == "https";
}

HttpResult failure(std::string error, long status = 0) {
    HttpResult r;
    r.status = status;
    r.error = std::move(error);
    return r;
}

std::string capError(std::size_t maxBytes) {
    return "response larger than the byte cap of " + std::to_string(maxBytes) + " bytes";
}

// One transfer in flight; owned by the worker thread.
struct Transfer {
    std::shared_ptr<HttpRequest> request;
    CURL* easy = nullptr;
    std::string body;
    bool capExceeded = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    // The test comes before the append, so body stays within the cap. With maxBytes at 1000 and
    // 900 bytes held, a piece of 100 is taken and a piece of 101 aborts the transfer.
    if (t->body.size() + n > t->request->limits().maxBytes) {
        t->capExceeded = true;
        return 0;  // anything short of n aborts the transfer
    }
    t->body.append(data, n);
    return n;
}

// The handle keeps raw pointers to t and its error buffer, so a Transfer must stay at one address
// while its handle lives; the unique_ptr in active gives that. The file size option stops a
// response whose announced length is over the cap, while onBody counts the bytes that really
// arrive.
bool configure(Transfer& t) {
    CURL* e = t.easy;
    const HttpLimits& lim = t.request->limits();
    bool ok = true;
    // One refused option makes ok false for good, and begin() then drops the handle instead of
    // running it without one of its limits.
    auto set = [&ok](CURLcode c) { ok = ok && c == CURLE_OK; };
    set(curl_easy_setopt(e, CURLOPT_URL, t.request->url().c_str()));
    set(curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https"));
    set(curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "https"));
    set(curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L));
    set(curl_easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects));
    set(curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, lim.connectTimeoutMs));
    set(curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, lim.totalTimeoutMs));
    set(curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(lim.maxBytes)));
    set(curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L));
    set(curl_easy_setopt(e, CURLOPT_USERAGENT, "Sandcrest"));
    set(curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &onBody));
    set(curl_easy_setopt(e, CURLOPT_WRITEDATA, &t));
    set(curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer));
    set(curl_easy_setopt(e, CURLOPT_PRIVATE, &t));
    return ok;
}

HttpResult resultOf(Transfer& t, CURLcode code) {
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    // The cap is tested before the general error because curl reports an abort by onBody as a
    // plain write error; capExceeded is what tells the two apart.
    if (t.capExceeded || code == CURLE_FILESIZE_EXCEEDED)
        return failure(capError(t.request->limits().maxBytes), status);
    // curl may leave the error buffer empty, in which case the general text for the code is used.
    if (code != CURLE_OK)
        return failure(t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(code), status);
    if (status < 200 || status > 299) {
        HttpResult r = failure("HTTP status " + std::to_string(status), status);
        r.body = std::move(t.body);
        return r;
    }
    HttpResult r;
    r.ok = true;
    r.status = status;
    r.body = std::move(t.body);
    return r;
}

}  // namespace

void HttpRequest::complete(HttpResult result) {
    SC_ASSERT(!done(), "an HTTP request completes once");
    result_ = std::move(result);
    // The store comes after result_ is filled and pairs with the acquire load in done(). In the
    // other order a caller could see the flag and read a half-written result.
    done_.store(true, std::memory_order_release);
}

// The worker thread: one curl multi handle driving every transfer. get() hands
// requests over through `pending` and wakes the multi's poll.
struct HttpClient::Worker {
    CURLM* multi = nullptr;
    std::mutex mutex;
    std::vector<std::shared_ptr<HttpRequest>> pending;
    bool stopping = false;
    std::vector<std::unique_ptr<Transfer>> active;
    std::thread thread;

    Worker() : multi(curl_multi_init()) {
        SC_ASSERT(multi != nullptr, "curl_multi_init failed");
        curl_multi_setopt(multi, CURLMOPT_MAX_HOST_CONNECTIONS, kMaxConnectionsPerHost);
        // Started last, once the members that run() uses are constructed and the multi handle is
        // set up.
        thread = std::thread([this] { run(); });
    }

    ~Worker() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        // Ends the poll in run() so that stopping is noticed without waiting out the timeout. The
        // join has to come before the cleanup, because cancelAll() still uses the multi handle on
        // the worker thread.
        curl_multi_wakeup(multi);
        thread.join();
        curl_multi_cleanup(multi);
    }

    void submit(std::shared_ptr<HttpRequest> req) {
        {
            std::lock_guard lock(mutex);
            pending.push_back(std::move(req));
        }
        curl_multi_wakeup(multi);
    }

    void run() {
        for (;;) {
            std::vector<std::shared_ptr<HttpRequest>> incoming;
            {
                std::lock_guard lock(mutex);
                if (stopping) break;
                // The swap empties the queue in one step, so submit() never waits for the lock
                // while transfers are being started.
                incoming.swap(pending);
            }
            for (auto& req : incoming) begin(std::move(req));
            int running = 0;
            curl_multi_perform(multi, &running);
            collectFinished();
            // Sleeps until a socket is ready, a curl timer is due, a wakeup arrives or 1000 ms
            // pass. A wakeup sent before the poll begins still makes it return, so a request
            // queued just after the swap above is not held up.
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        cancelAll();
    }

    void begin(std::shared_ptr<HttpRequest> req) {
        auto t = std::make_unique<Transfer>();
        t->request = std::move(req);
        t->easy = curl_easy_init();
        if (!t->easy || !configure(*t) || curl_multi_add_handle(multi, t->easy) != CURLM_OK) {
            if (t->easy) curl_easy_cleanup(t->easy);
            // The request is completed even when nothing was started, or its caller would wait for
            // done() without end.
            t->request->complete(failure("could not start the transfer"));
            return;
        }
        active.push_back(std::move(t));
    }

    void collectFinished() {
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            Transfer* t = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
            SC_ASSERT(t != nullptr, "finished transfer without its record");
            const CURLcode code = msg->data.result;  // read before the handle goes
            finish(*t, resultOf(*t, code));
        }
    }

    void finish(Transfer& t, HttpResult result) {
        curl_multi_remove_handle(multi, t.easy);
        curl_easy_cleanup(t.easy);
        // The request is moved out first because the erase below destroys the Transfer that t
        // refers to. After that erase, t must not be used.
        auto request = std::move(t.request);
        auto it = std::find_if(active.begin(), active.end(),
                               [&t](const auto& p) { return p.get() == &t; });
        SC_ASSERT(it != active.end(), "finished transfer not in the active list");
        active.erase(it);
        request->complete(std::move(result));
    }

    // Both kinds of unfinished request get a result: the active ones through finish(), which
    // shrinks the list by one each time, and those that were queued but never begun.
    void cancelAll() {
        while (!active.empty()) finish(*active.back(), failure("cancelled: the HTTP client shut down"));
        std::lock_guard lock(mutex);
        for (auto& req : pending) req->complete(failure("cancelled: the HTTP client shut down"));
        pending.clear();
    }
};

HttpClient::HttpClient() { initCurlOnce(); }

HttpClient::~HttpClient() {
    std::unique_ptr<Worker> worker;
    {
        std::lock_guard lock(mutex_);
        worker = std::move(worker_);
    }
    worker.reset();  // joins the thread outside our lock
}

HttpClient& HttpClient::instance() {
    static HttpClient client;
    return client;
}

std::shared_ptr<HttpRequest> HttpClient::get(const std::string& url, HttpLimits limits) {
    auto req = std::make_shared<HttpRequest>(url, limits);
    if (!hasFetchableScheme(url)) {
        req->complete(failure("refused address \"" + url + "\": only http and https are fetched"));
        return req;
    }
    if (answerFromOverride(*req)) return req;
    // Taken only after answerFromOverride() has returned, since that method locks the same
    // non-recursive mutex.
    std::lock_guard lock(mutex_);
    if (!worker_) worker_ = std::make_unique<Worker>();
    worker_->submit(req);
    return req;
}

bool HttpClient::answerFromOverride(HttpRequest& req) {
    // The answer is copied under the lock and used after it is released, so the stored override
    // can serve the same URL again even though the copy's text is moved away.
    Override o;
    {
        std::lock_guard lock(mutex_);
        auto it = overrides_.find(req.url());
        if (it == overrides_.end()) {
            if (!scriptedOnly_) return false;
            o = Override{true, "no answer is scripted for " + req.url() + " (this run does not reach the network)"};
        } else {
            o = it->second;
        }
    }
    if (o.fails) {
        req.complete(failure(std::move(o.text)));
    } else if (o.text.size() > req.limits().maxBytes) {
        req.complete(failure(capError(req.limits().maxBytes), 200));
    } else {
        HttpResult r;
        r.ok = true;
        r.status = 200;
        r.body = std::move(o.text);
        req.complete(std::move(r));
    }
    return true;
}

void HttpClient::setScriptedOnly(bool on) {
    std::lock_guard lock(mutex_);
    scriptedOnly_ = on;
}

void HttpClient::serve(const std::string& url, std::string body) {
    std::lock_guard lock(mutex_);
    overrides_[url] = Override{false, std::move(body)};
}

void HttpClient::fail(const std::string& url, std::string error) {
    std::lock_guard lock(mutex_);
    overrides_[url] = Override{true, std::move(error)};
}

void HttpClient::clearOverrides() {
    std::lock_guard lock(mutex_);
    overrides_.clear();
}

}  // namespace sc
