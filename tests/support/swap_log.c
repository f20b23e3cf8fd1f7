/* Preloaded into a program under test: at every buffer swap it appends a line to the file named
 * by QUILLMOSS_SWAP_LOG with the nanoseconds since QUILLMOSS_SWAP_LOG_START_NS (CLOCK_MONOTONIC,
 * 0 when unset), the size of the framebuffer swapped and the viewport that the frame was drawn
 * with, "<ns> <width>x<height> <viewport width>x<viewport height>", so that a test can count
 * the frames drawn and know their size, and a benchmark time the first. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

typedef struct GLFWwindow GLFWwindow;
typedef void (*SwapBuffers)(GLFWwindow*);
typedef void (*GetFramebufferSize)(GLFWwindow*, int*, int*);
typedef void (*GetIntegerv)(unsigned int, int*);

#define VIEWPORT 0x0BA2 /* GL_VIEWPORT */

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
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const char* start = getenv("QUILLMOSS_SWAP_LOG_START_NS");
    const long long elapsed =
        (long long)now.tv_sec * 1000000000LL + now.tv_nsec - (start != NULL ? atoll(start) : 0);
    /* One write a line, appended, so that a reader never sees half a line. */
    char line[96];
    const int length = snprintf(line, sizeof line, "%lld %dx%d %dx%d\n", elapsed, width, height,
                                viewport[2], viewport[3]);
    const int log = open(getenv("QUILLMOSS_SWAP_LOG"), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (log >= 0) {
        if (write(log, line, (size_t)length) != length) {
            abort();
        }
        close(log);
    }
}
