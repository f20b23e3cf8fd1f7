/*
 * Provokes real OpenGL errors in a live context and checks what report_gl_errors returns and
 * prints. Each case resets leftover state, raises one error and captures two reports: the first
 * must be true with exactly one line, the second false and empty, which shows that the first
 * drained the error.
 */
#include "app/gl_error_report.h"
#include "tests/support/gl_context.h"

#include <cstdio>
#include <functional>
#include <string>

namespace {

using ErrorReportTest = GlContextTest;

struct ReportOutcome {
    bool result;
    std::string printed;
};

ReportOutcome capture_report() {
    // Sends text already buffered by stdio to the real output, so that it can't end up in the
    // captured string; the flush after the call pushes the report itself into the capture.
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    const bool result = report_gl_errors();
    std::fflush(stdout);
    return {result, testing::internal::GetCapturedStdout()};
}

// Needs a stack holding one matrix: with a limit of 32, 31 pushes fill it and the 32nd raises the
// single expected error.
void overflow_matrix_stack() {
    GLint depth = 0;
    glMatrixMode(GL_MODELVIEW);
    glGetIntegerv(GL_MAX_MODELVIEW_STACK_DEPTH, &depth);
    for (GLint i = 0; i < depth; ++i) { // the stack already holds one matrix
        glPushMatrix();
    }
}

void clear_incomplete_framebuffer() {
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer); // no attachments: incomplete
    glClear(GL_COLOR_BUFFER_BIT);
}

TEST_F(ErrorReportTest, NothingPendingPrintsNothing) {
    const ReportOutcome outcome = capture_report();
    EXPECT_FALSE(outcome.result);
    EXPECT_EQ(outcome.printed, "");
}

TEST_F(ErrorReportTest, RealDriverErrorsPrintTheirLinesAndDrain) {
    struct Case {
        const char* expectedLine;
        std::function<void()> provoke;
    };
    const Case cases[] = {
        {"OpenGL ERROR: GL_INVALID_ENUM.\n", [] { glEnable(GL_ZERO); }},
        {"OpenGL ERROR: GL_INVALID_VALUE.\n", [] { glViewport(0, 0, -1, -1); }},
        {"OpenGL ERROR: GL_INVALID_OPERATION.\n", [] { glBindVertexArray(987654); }},
        {"OpenGL ERROR: GL_STACK_OVERFLOW.\n", overflow_matrix_stack},
        {"OpenGL ERROR: GL_STACK_UNDERFLOW.\n", [] { glPopMatrix(); }},
        {"OpenGL ERROR: GL_INVALID_FRAMEBUFFER_OPERATION.\n", clear_incomplete_framebuffer},
    };
    for (const Case& c : cases) {
        // Undo what the previous case left behind: the bound framebuffer, the pushed matrices.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glMatrixMode(GL_MODELVIEW);
        GLint depth = 0;
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
        // Stops at one, since popping the last matrix would raise GL_STACK_UNDERFLOW and add a
        // line to this case's report.
        for (; depth > 1; --depth) {
            glPopMatrix();
        }
        c.provoke();
        const ReportOutcome first = capture_report();
        EXPECT_TRUE(first.result) << c.expectedLine;
        EXPECT_EQ(first.printed, c.expectedLine);
        const ReportOutcome second = capture_report();
        EXPECT_FALSE(second.result) << "not drained after " << c.expectedLine;
        EXPECT_EQ(second.printed, "");
    }
}

} // namespace
