#pragma once
// The pieces of a test that draws with a real GL context: a hidden, muted
// window on the display (opened once a suite: its context is the one the test
// draws in), and a colour-only target of the test's own to draw into and read
// back, so the window's own frame is left alone.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "frontend/frontend.h"
#include "frontend/render/gl.h"

namespace frontend_test {

// The window, or nothing with the reason in `why` (no display, no GL).
inline std::unique_ptr<frontend::Frontend> openHiddenWindow(int width, int height, std::string& why) {
    frontend::Options o;
    o.contentDir = SANDCREST_CONTENT_DIR;
    o.width = width;
    o.height = height;
    o.hidden = true;
    o.mute = true;
    return frontend::Frontend::open(o, why);
}

// An RGBA8 framebuffer of width x height, bound while it lives.
class ColourTarget {
public:
    ColourTarget() = default;
    ColourTarget(const ColourTarget&) = delete;
    ColourTarget& operator=(const ColourTarget&) = delete;
    ~ColourTarget() { release(); }

    // Makes and binds it; false if the driver finds it incomplete.
    bool make(int width, int height) {
        release();
        glGenFramebuffers(1, &fbo_);
        glGenRenderbuffers(1, &colour_);
        glBindRenderbuffer(GL_RENDERBUFFER, colour_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    // Binds the window's own framebuffer again and frees this one.
    void release() {
        if (!fbo_) return;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &fbo_);
        glDeleteRenderbuffers(1, &colour_);
        fbo_ = colour_ = 0;
    }

private:
    GLuint fbo_ = 0, colour_ = 0;
};

}  // namespace frontend_test
