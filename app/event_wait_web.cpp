#include "app/event_wait.h"

#include <emscripten.h>

namespace {

// The two properties of the module that the page and the program share (see event_wait.h).
constexpr char closeRequestedProperty[] = "quillmossCloseRequested";
constexpr char wakeProperty[] = "quillmossWake";

} // namespace

// In a page, GLFW's handlers run as the page's events arrive, while the program sleeps here,
// and the program's waiting loop gives control back to the page only by sleeping. So this
// sleeps, through Asyncify, until one of the page events that GLFW listens to has been
// handled, until a callback asks for a frame (a resize of the canvas comes with no page event),
// or until the page asks the program to end, as a window's close control would. It returns 1 in
// that last case. Nothing is drawn per animation frame and nothing polls.
// The bodies are JavaScript.
// clang-format off
EM_ASYNC_JS(int, sleep_until_page_event, (const char* closeRequestedName, const char* wakeName), {
    const closeRequested = UTF8ToString(closeRequestedName);
    const wake = UTF8ToString(wakeName);
    const events = [
        "keydown", "keyup", "keypress", "mousedown", "mouseup", "mousemove", "wheel", "touchstart",
        "touchmove", "touchend", "touchcancel", "focus", "blur", "resize"
    ];
    if (Module[closeRequested]) {
        return 1;
    }
    return await new Promise(resolve => {
        // Listening on the window as the events bubble, after GLFW's own capturing handlers.
        const finish = status => {
            events.forEach(name => window.removeEventListener(name, onEvent));
            Module[wake] = null;
            resolve(status);
        };
        const onEvent = () => finish(0);
        events.forEach(name => window.addEventListener(name, onEvent));
        Module[wake] = () => finish(Module[closeRequested] ? 1 : 0);
    });
});

EM_JS(void, wake_page_wait, (const char* wakeName), {
    const wake = UTF8ToString(wakeName);
    if (Module[wake]) {
        Module[wake]();
    }
});
// clang-format on

void wait_for_events(GLFWwindow* window) {
    if (sleep_until_page_event(closeRequestedProperty, wakeProperty) != 0) {
        glfwSetWindowShouldClose(window, GLFW_TRUE);
    }
}

void wake_event_wait() {
    wake_page_wait(wakeProperty);
}

bool window_scale_told(GLFWwindow* /*window*/) {
    return true;
}
