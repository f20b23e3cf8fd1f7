/* Preloaded into a program under test: it appends a line to the file named by QUILLMOSS_SWAP_LOG
 * at every buffer swap, every key event and every wait for events, each beginning with the
 * nanoseconds since QUILLMOSS_SWAP_LOG_START_NS (CLOCK_MONOTONIC, 0 when unset):
 *   "<ns> <width>x<height> <viewport width>x<viewport height>": a swap, with the size of the
 *       framebuffer swapped and the viewport that the frame was drawn with;
 *   "<ns> key <key> <action> <mods>": a key event that the program's key callback was given;
 *   "<ns> wait": the program begins to wait for events, having done all it had to do;
 * so that a test can count the frames drawn and know their size, see that the program has
 * handled the keys it was sent, and a benchmark time the first frame. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

typedef struct GLFWwindow GLFWwindow;
typedef void (*SwapBuffers)(GLFWwindow*);
typedef void (*GetFramebufferSize)(GLFWwindow*, int*, int*);
typedef void (*GetIntegerv)(unsigned int, int*);
typedef void (*KeyCallback)(GLFWwindow*, int, int, int, int);
typedef KeyCallback (*SetKeyCallback)(GLFWwindow*, KeyCallback);
typedef void (*WaitEvents)(void);

#define VIEWPORT 0x0BA2 /* GL_VIEWPORT */

/* Appends one line, with the time before it, in one write, so that a reader never sees half a
 * line. */
static void log_line(const char* format, ...) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const char* start = getenv("QUILLMOSS_SWAP_LOG_START_NS");
    const long long elapsed =
        (long long)now.tv_sec * 1000000000LL + now.tv_nsec - (start != NULL ? atoll(start) : 0);
    char line[128];
    int length = snprintf(line, sizeof line, "%lld ", elapsed);
    va_list args;
    va_start(args, format);
    length += vsnprintf(line + length, sizeof line - (size_t)length, format, args);
    va_end(args);
    const int log = open(getenv("QUILLMOSS_SWAP_LOG"), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (log >= 0) {
        if (write(log, line, (size_t)length) != length) {
            abort();
        }
        close(log);
    }
}

void glfwSwapBuffers(GLFWwindow* window) {
    static SwapBuffers realSwap;
    static GetFramebufferSize getSize;
    static GetIntegerv getIntegers;
    if (realSwap == NULL) {
        /* POSIX's way to turn dlsym's object pointer into a function pointer. */
        *(void**)&realSwap = dlsym(RTLD_NEXT, "glfwSwapBuffers");
        *(void**)&getSize = dlsym(RTLD_NEXT, "glfwGetFramebufferSize");
        *(void**)&getIntegers = dlsym(RTLD_DEFAULT, "glGetIntegerv");
    }
    int width = 0;
    int height = 0;
    getSize(window, &width, &height);
    int viewport[4] = {0, 0, 0, 0};
    getIntegers(VIEWPORT, viewport);
    realSwap(window);
    log_line("%dx%d %dx%d\n", width, height, viewport[2], viewport[3]);
}

static KeyCallback programKeyCallback;

static void log_key(GLFWwindow* window, int key, int scancode, int action, int mods) {
    log_line("key %d %d %d\n", key, action, mods);
    if (programKeyCallback != NULL) {
        programKeyCallback(window, key, scancode, action, mods);
    }
}

KeyCallback glfwSetKeyCallback(GLFWwindow* window, KeyCallback callback) {
    static SetKeyCallback realSet;
    if (realSet == NULL) {
        *(void**)&realSet = dlsym(RTLD_NEXT, "glfwSetKeyCallback");
    }
    const KeyCallback previous = programKeyCallback;
    programKeyCallback = callback;
    realSet(window, log_key);
    return previous;
}

void glfwWaitEvents(void) {
    static WaitEvents realWait;
    if (realWait == NULL) {
        *(void**)&realWait = dlsym(RTLD_NEXT, "glfwWaitEvents");
    }
    log_line("wait\n");
    realWait();
}
