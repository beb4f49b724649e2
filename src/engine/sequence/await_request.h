#pragma once
// Waiting for an HTTP request (io/http.h) inside a timed sequence:
//   co_await awaitRequest(req);
// resumes on the first frame the request is done.
#include <memory>

#include "engine/core/assert.h"
#include "engine/io/http.h"
#include "engine/sequence/sequence.h"

namespace sc {

inline WaitUntil awaitRequest(std::shared_ptr<HttpRequest> r) {
    SC_ASSERT(r != nullptr, "awaitRequest needs a request");
    return WaitUntil{[r = std::move(r)] { return r->done(); }};
}

}  // namespace sc
