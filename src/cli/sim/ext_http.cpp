// Runner extension of the network: scripted answers in place of the network.
//   http serve URL "BODY"|@FILE   (set-up) URL answers status 200 with BODY, or
//                                 the bytes of FILE (read relative to the script)
//   http fail URL "ERR"           (set-up) URL fails with the error text ERR
// A later line for the same URL replaces the earlier answer. Other URLs fail at
// once: a headless run never reaches the network. The answers obey the client's rules (scheme, byte cap).
#include <string>

#include "cli/sim/runner.h"
#include "engine/io/http.h"

namespace cli {

namespace {

constexpr const char* kUsage = "http serve URL \"BODY\"|@FILE or http fail URL \"ERR\"";

bool isHttpAddress(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

void httpCommand(Runner& r, const Args& a) {
    if (a.size() != 3 || a[0].quoted) r.fail(kUsage);
    const std::string& verb = a[0].text;
    if (verb != "serve" && verb != "fail") r.fail(kUsage);
    const std::string url = a[1].text;  // an address is never a file
    if (!isHttpAddress(url)) r.fail("http " + verb + " needs an http:// or https:// address, not " + url);
    std::string text = r.text(a[2]);  // @FILE gives the file's bytes unchanged
    if (verb == "serve") {
        sc::HttpClient::instance().serve(url, std::move(text));
    } else {
        if (text.empty()) r.fail("http fail needs an error text");
        sc::HttpClient::instance().fail(url, std::move(text));
    }
}

}  // namespace

void installHttp(Runner& runner) {
    // A run starts with no scripted answers, and never reaches the real network:
    // an address the script does not answer fails at once, like a device offline.
    sc::HttpClient::instance().clearOverrides();
    sc::HttpClient::instance().setScriptedOnly(true);
    RunnerExtensions& ext = runner.extensions();
    ext.setupCommands["http"] = true;
    ext.commands["http"] = httpCommand;
}

}  // namespace cli
