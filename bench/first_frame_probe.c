/* Preloaded into a program under measurement: at its first buffer swap it writes the time
 * since QUILLMOSS_BENCH_START_NS (CLOCK_MONOTONIC, nanoseconds) to QUILLMOSS_BENCH_OUT and
 * ends the process. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

typedef struct GLFWwindow GLFWwindow;

void glfwSwapBuffers(GLFWwindow* window) {
    void (*realSwap)(GLFWwindow*) = (void (*)(GLFWwindow*))dlsym(RTLD_NEXT, "glfwSwapBuffers");
    realSwap(window);
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long long elapsed = (long long)now.tv_sec * 1000000000LL + now.tv_nsec -
                              atoll(getenv("QUILLMOSS_BENCH_START_NS"));
    FILE* out = fopen(getenv("QUILLMOSS_BENCH_OUT"), "w");
    if (out != NULL) {
        fprintf(out, "%lld\n", elapsed);
        fclose(out);
    }
    _exit(0);
}
