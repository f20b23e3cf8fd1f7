// The peer of the web page in the web benchmark: the same square with the same picture, written
// the way small game-library examples for the web are. GLFW on a canvas with WebGL 2, the
// picture decoded by stb_image from a preloaded file and mipmapped, and a main loop that the
// browser calls once per animation frame, which draws every time.
#include <GLES3/gl3.h>
#include <GLFW/glfw3.h>
#include <emscripten/emscripten.h>

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <cstdio>

namespace {

// Kept at file scope because the main loop's callback takes no arguments: main and setup fill
// these in, and frame reads them on later calls.
GLFWwindow* window = nullptr;
GLuint program = 0;
GLuint vertexArray = 0;

// The version directive has to be on the first line of the source, so the text starts right after
// the parenthesis. Locations 0 and 1 match the attribute pointers in setup.
const char* const vertexSource = R"(#version 300 es
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 texCoordIn;
out vec2 texCoord;
void main() {
    gl_Position = vec4(position, 0.0, 1.0);
    texCoord = texCoordIn;
}
)";

// The sampler is not set from the code, so it keeps its default of texture unit 0, the unit that
// setup binds the picture to.
const char* const fragmentSource = R"(#version 300 es
precision mediump float;
in vec2 texCoord;
uniform sampler2D picture;
out vec4 colour;
void main() {
    colour = vec4(texture(picture, texCoord).rgb, 1.0);
}
)";

GLuint compile(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // A longer log is cut to fit, with its terminating zero.
        char log[1024];
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::fprintf(stderr, "shader: %s\n", log);
    }
    return shader;
}

void setup() {
    program = glCreateProgram();
    glAttachShader(program, compile(GL_VERTEX_SHADER, vertexSource));
    glAttachShader(program, compile(GL_FRAGMENT_SHADER, fragmentSource));
    glLinkProgram(program);

    // x, y, s, t of each corner, counter-clockwise from the lower left
    const float vertices[] = {-0.8f, -0.8f, 0.0f, 0.0f, 0.8f,  -0.8f, 1.0f, 0.0f,
                              0.8f,  0.8f,  1.0f, 1.0f, -0.8f, 0.8f,  0.0f, 1.0f};
    // Two triangles share the diagonal from corner 0 to corner 2, so four corners serve six
    // indices.
    const unsigned short indices[] = {0, 1, 2, 0, 2, 3};
    GLuint buffers[2];
    glGenVertexArrays(1, &vertexArray);
    glGenBuffers(2, buffers);
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, sizeof vertices, vertices, GL_STATIC_DRAW);
    // The vertex array records this binding, so it must be bound first; frame then binds only the
    // vertex array and still finds the indices.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof indices, indices, GL_STATIC_DRAW);
    // Each corner takes 16 bytes: the position at byte 0, the texture coordinates at byte 8.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float),
                          reinterpret_cast<const void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(1);

    // OpenGL takes the first row as the bottom of the texture, while stb_image returns the top row
    // first. The flag affects later loads only, so it comes before the load.
    stbi_set_flip_vertically_on_load(1);
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = stbi_load("RedLeavesTexture.bmp", &width, &height, &channels, 3);
    if (pixels == nullptr) {
        std::fprintf(stderr, "picture: %s\n", stbi_failure_reason());
        return;
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The rows from stb_image are packed without fill. Under the default alignment of 4, a row 5
    // pixels wide would be read as 16 bytes instead of 15, and the picture would shear.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels);
    // Builds the smaller levels from level 0, so it follows the upload; the minifying filter below
    // needs them.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    stbi_image_free(pixels);
}

void frame() {
    // Returns before any drawing, since the context is gone once GLFW is terminated.
    if (glfwWindowShouldClose(window)) {
        glfwTerminate();
        emscripten_cancel_main_loop();
        return;
    }
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(program);
    glBindVertexArray(vertexArray);
    // With an element buffer bound, the last argument is a byte offset into it, so null means its
    // start.
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
    glfwSwapBuffers(window);
    glfwPollEvents();
}

// Only marks the window for closing; the next call of frame does the shutdown.
void key(GLFWwindow* w, int key, int, int action, int) {
    if (key == GLFW_KEY_ESCAPE && action == GLFW_PRESS) {
        glfwSetWindowShouldClose(w, GLFW_TRUE);
    }
}

} // namespace

int main() {
    if (!glfwInit()) {
        return 1;
    }
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    window = glfwCreateWindow(800, 600, "Peer", nullptr, nullptr);
    if (window == nullptr) {
        std::fprintf(stderr, "no window\n");
        glfwTerminate();
        return 1;
    }
    glfwMakeContextCurrent(window);
    glfwSetKeyCallback(window, key);
    std::printf("Renderer: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    // Needs the context made current above, and must finish before the loop first calls frame.
    setup();
    // A rate of 0 lets the browser's animation frames set the pace. The final 1 simulates an
    // endless loop, so control does not come back to the return below.
    emscripten_set_main_loop(frame, 0, 1);
    return 0;
}
