// The least a program can do to show a frame: the same window and context as Quillmoss, GLEW
// loaded, then clear and swap until the window is closed.
#include <GL/glew.h>
#include <GLFW/glfw3.h>

int main() {
    if (glfwInit() != GLFW_TRUE) {
        return 1;
    }
    GLFWwindow* window = glfwCreateWindow(800, 600, "Quillmoss", nullptr, nullptr);
    if (window == nullptr) {
        glfwTerminate();
        return 1;
    }
    glfwMakeContextCurrent(window);
    glewInit();
    while (!glfwWindowShouldClose(window)) {
        glClear(GL_COLOR_BUFFER_BIT);
        glfwSwapBuffers(window);
        glfwWaitEvents();
    }
    glfwTerminate();
    return 0;
}
