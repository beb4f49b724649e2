#pragma once
// What every sandcrest process sets up before anything else runs.

namespace cli {

// A file-size limit (ulimit -f) must not end the process unseen: SIGXFSZ is
// ignored, so a write past the limit fails with EFBIG and is handled as any
// failed write (a saved key stays unsaved, a cache file is not written).
// Standard output is line-buffered, so every log line is out as soon as it is
// written and none is lost when the process ends abruptly.
void prepareProcess();

}  // namespace cli
