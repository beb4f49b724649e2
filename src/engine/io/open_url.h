#pragma once
// Handing an address to the desktop's own opener (browser, store client).
//
//   engine.setUrlOpener([](const std::string& url) { sc::openUrlWithSystem(url); });
//
// Only the window front-end installs this; `sim` and the tests only record the
// addresses the game opens (Engine::openedUrls).
//
// What openUrlWithSystem promises:
// - only https:// addresses with a host and no space or control character are
//   handed on; anything else is refused with a warning line;
// - the opener ("xdg-open") is started directly with an argument vector
//   (posix_spawnp), never through a shell, so nothing in the address is
//   interpreted; the call does not wait for it (the child is reaped in the
//   background);
// - a failure to start it is a warning line, never a crash.
//
// percentEncode() makes any text safe to put into one query value or path
// segment: RFC 3986 unreserved characters (A-Z a-z 0-9 - . _ ~) are kept, every
// other byte becomes %XX with upper-case hex digits.
#include <string>
#include <string_view>

namespace sc {

std::string percentEncode(std::string_view text);

// True for the addresses openUrlWithSystem hands on.
bool isOpenableUrl(std::string_view url);

// Starts the system's opener for `url`; true when it was started.
bool openUrlWithSystem(const std::string& url);

}  // namespace sc
