#include "app/scene.h"

#include "app/gl_error_report.h"
#include "image/BitmapImage.h"
#include "shader/GlShaderMgr.h"

#include <GL/glew.h>

#include <cstddef>

namespace {

// The scene's OpenGL objects: 0 until setup_scene has made them, never deleted.
GLuint quadVao = 0;
GLuint quadVbo = 0;
GLuint quadEbo = 0;
GLuint shaderProgram = 0;

struct QuadVertex {
    GLfloat x, y; // position
    GLfloat s, t; // texture coordinates
};

const QuadVertex quadVertices[] = {
    {-0.8f, -0.8f, 0.0f, 0.0f}, // lower left
    {0.8f, -0.8f, 1.0f, 0.0f},  // lower right
    {0.8f, 0.8f, 1.0f, 1.0f},   // upper right
    {-0.8f, 0.8f, 0.0f, 1.0f},  // upper left
};

// One strip of two counter-clockwise triangles covering the square.
const GLuint quadIndices[] = {1, 2, 0, 3};

// The vertex inputs that the shaders in "Quillmoss.glsl" declare.
constexpr GLuint positionLocation = 0;
constexpr GLuint colourLocation = 1;
constexpr GLuint texCoordLocation = 2;

void setup_quad() {
    glGenVertexArrays(1, &quadVao);
    glGenBuffers(1, &quadVbo);
    glGenBuffers(1, &quadEbo);
    glBindVertexArray(quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof quadVertices, quadVertices, GL_STATIC_DRAW);
    // Bound while the vertex array is, so the vertex array records it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadEbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof quadIndices, quadIndices, GL_STATIC_DRAW);
    glVertexAttribPointer(positionLocation, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                          reinterpret_cast<const void*>(offsetof(QuadVertex, x)));
    glEnableVertexAttribArray(positionLocation);
    glVertexAttribPointer(texCoordLocation, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                          reinterpret_cast<const void*>(offsetof(QuadVertex, s)));
    glEnableVertexAttribArray(texCoordLocation);
    glBindVertexArray(0);
}

// The picture's rows are padded to 4 bytes, OpenGL's default unpack alignment, and its first
// row becomes the lower edge of the square, as a BMP file's lowest row comes first.
void setup_texture() {
    BitmapImage image;
    image.ReadBmpFile("RedLeavesTexture.bmp");
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, image.GetNumColumns(), image.GetNumRows(), 0, GL_RGB,
                 GL_UNSIGNED_BYTE, image.GetImageData());
    glGenerateMipmap(GL_TEXTURE_2D);
    glUseProgram(shaderProgram);
    glUniform1i(glGetUniformLocation(shaderProgram, "theTextureMap"), 0);
}

} // namespace

void setup_scene() {
    setup_quad();
    report_gl_errors();
    GlShaderMgr::LoadShaderSource("Quillmoss.glsl");
    shaderProgram = GlShaderMgr::CompileAndLinkAll();
    setup_texture();
    report_gl_errors();
}

void draw_scene() {
    glUseProgram(shaderProgram);
    glBindVertexArray(quadVao);
    glVertexAttrib3f(colourLocation, 1.0f, 1.0f, 1.0f);
    glDrawElements(GL_TRIANGLE_STRIP, 4, GL_UNSIGNED_INT, nullptr);
}
