/* Preloaded into a program under test: OpenGL's loader finds no function of the name given in
 * QUILLMOSS_HIDE_GL_FUNCTION, as on a driver that lacks it, and every other function as usual. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdlib.h>
#include <string.h>

typedef void (*GlFunction)(void);
typedef GlFunction (*GetProcAddress)(const unsigned char*);

static GlFunction look_up(const char* loader, const unsigned char* name) {
    const char* hidden = getenv("QUILLMOSS_HIDE_GL_FUNCTION");
    if (hidden != NULL && strcmp((const char*)name, hidden) == 0) {
        return NULL;
    }
    GetProcAddress real;
    /* POSIX's way to turn dlsym's object pointer into a function pointer. */
    *(void**)&real = dlsym(RTLD_NEXT, loader);
    return real != NULL ? real(name) : NULL;
}

GlFunction glXGetProcAddressARB(const unsigned char* name) {
    return look_up("glXGetProcAddressARB", name);
}

GlFunction glXGetProcAddress(const unsigned char* name) {
    return look_up("glXGetProcAddress", name);
}
