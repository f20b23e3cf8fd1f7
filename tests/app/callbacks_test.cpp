/*
 * Calls the window callbacks directly, as GLFW would, and checks what they leave behind: the
 * window's close flag, the GL viewport and the pending frame request. That request outlasts a test
 * case, so the cases that check it first clear it with take_frame_request, which returns whether a
 * frame was due and resets it.
 */
#include "app/callbacks.h"
#include "tests/support/gl_context.h"

#include <array>

namespace {

using CallbacksTest = GlContextTest;

TEST_F(CallbacksTest, OnlyEscapePressOrRepeatClosesTheWindow) {
    const int keys[] = {GLFW_KEY_ESCAPE, GLFW_KEY_A, GLFW_KEY_ENTER, GLFW_KEY_Q, GLFW_KEY_UNKNOWN};
    const int actions[] = {GLFW_PRESS, GLFW_REPEAT, GLFW_RELEASE};
    const int modifiers[] = {0, GLFW_MOD_SHIFT, GLFW_MOD_CONTROL | GLFW_MOD_ALT, GLFW_MOD_SUPER};
    for (int key : keys) {
        for (int action : actions) {
            for (int mods : modifiers) {
                // Cleared before each call, since the flag set by one Escape would otherwise stay
                // set for the combinations after it. Of the 60, the 8 with Escape pressed or
                // repeated should set it.
                glfwSetWindowShouldClose(window, GLFW_FALSE);
                key_callback(window, key, 9, action, mods);
                const bool expected = key == GLFW_KEY_ESCAPE && action != GLFW_RELEASE;
                EXPECT_EQ(glfwWindowShouldClose(window) == GLFW_TRUE, expected)
                    << "key " << key << ", action " << action << ", modifiers " << mods;
            }
        }
    }
}

TEST_F(CallbacksTest, FramebufferSizeSetsTheViewport) {
    const std::array<int, 2> sizes[] = {{1024, 768}, {1, 1}, {0, 0}, {800, 600}};
    for (const auto& size : sizes) {
        framebuffer_size_callback(window, size[0], size[1]);
        std::array<GLint, 4> viewport{};
        glGetIntegerv(GL_VIEWPORT, viewport.data());
        EXPECT_EQ(viewport, (std::array<GLint, 4>{0, 0, size[0], size[1]}));
    }
    // GL holds an error until it is read, so one query after the loop covers each size, 0 by 0
    // included.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(CallbacksTest, AFramebufferOfAnotherSizeThanTheViewportGetsItAndAFrame) {
    int width = 0;
    int height = 0;
    glfwGetFramebufferSize(window, &width, &height);
    // Drops any request left from before, so that the one expected below can only come from
    // fitting the viewport.
    take_frame_request();
    // As on a desktop that tells the window its scale after the first frame: the viewport
    // covers the first buffer, and the framebuffer has grown without a size event.
    set_viewport(width / 2, height / 2);
    EXPECT_TRUE(fit_viewport_to_framebuffer(window));
    std::array<GLint, 4> viewport{};
    glGetIntegerv(GL_VIEWPORT, viewport.data());
    EXPECT_EQ(viewport, (std::array<GLint, 4>{0, 0, width, height}));
    EXPECT_TRUE(take_frame_request());
    EXPECT_FALSE(fit_viewport_to_framebuffer(window)) << "the viewport fits it now";
    EXPECT_FALSE(take_frame_request());
    framebuffer_size_callback(window, width, height);
    // The size callback asks for a frame itself; taking that request here leaves the last check to
    // show that a viewport that fits asks for none.
    take_frame_request();
    EXPECT_FALSE(fit_viewport_to_framebuffer(window)) << "a size event left the viewport fitting";
    EXPECT_FALSE(take_frame_request());
}

TEST_F(CallbacksTest, FrameIsDueOnceAfterEachRefreshOrNewSize) {
    take_frame_request(); // whatever start-up and earlier cases left due
    EXPECT_FALSE(take_frame_request());
    window_refresh_callback(window);
    EXPECT_TRUE(take_frame_request());
    EXPECT_FALSE(take_frame_request()) << "taking a request clears it";
    framebuffer_size_callback(window, 640, 480);
    window_refresh_callback(window);
    EXPECT_TRUE(take_frame_request());
    EXPECT_FALSE(take_frame_request()) << "requests in between make one frame";
    key_callback(window, GLFW_KEY_A, 38, GLFW_PRESS, 0);
    key_callback(window, GLFW_KEY_ESCAPE, 9, GLFW_PRESS, 0);
    EXPECT_FALSE(take_frame_request()) << "keys ask for no frame";
}

} // namespace
