// Exits with 0 when GLFW can reach a display, an X server or a Wayland compositor that the
// installed GLFW speaks to, and with 1 when it cannot: scripts/run asks it whether to open the
// program's window on the user's desktop or on a private X server.
#include <GLFW/glfw3.h>

int main() {
    const bool reachable = glfwInit() == GLFW_TRUE;
    glfwTerminate();
    return reachable ? 0 : 1;
}
