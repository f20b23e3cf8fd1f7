// Loading a block too big for the memory there is: the load reports it with the line it was
// reading and keeps what it registered. The file is a FIFO that never ends its last block, read
// in a child process under an address-space limit.
#include "shader/GlShaderMgr.h"
#include "tests/support/memory_limit.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <ostream>
#include <regex>
#include <string>

namespace {

constexpr std::size_t headroom = 64 << 20;

const std::string blocksBefore = "#beginglsl vertexshader v\n"
                                 "void main() {}\n"
                                 "#endglsl\n"
                                 "#beginglsl fragmentshader endless\n";

struct EndlessCase {
    const char* name;
    std::string repeated;   // what the FIFO gives after the blocks before, again and again
    std::string lineReport; // a pattern of the line number in the report
};

std::ostream& operator<<(std::ostream& out, const EndlessCase& c) {
    return out << c.name;
}

const EndlessCase endlessCases[] = {
    // The block's text outgrows the memory, some way into the block.
    {"ManyLines", "// a comment line that the block never ends\n", "[0-9]{3,}"},
    // The line itself does, so its number is the one after the blocks before.
    {"OneLongLine", "a line that never ends ", "5"},
};

// Writes the blocks before, then the repeated text, into the FIFO until its reader has gone
// or a bound far beyond the limit is reached, in a process of its own.
pid_t start_writer(const std::string& fifo, const std::string& repeated) {
    const pid_t writer = fork();
    if (writer == 0) {
        std::FILE* out = std::fopen(fifo.c_str(), "w");
        if (out == nullptr) {
            _exit(1);
        }
        std::fputs(blocksBefore.c_str(), out);
        for (std::size_t written = 0; written < 16 * headroom; written += repeated.size()) {
            if (std::fputs(repeated.c_str(), out) == EOF) {
                break;
            }
        }
        _exit(0); // the reader has gone, or the bound is reached
    }
    return writer;
}

class LoadOutOfMemoryTest : public ::testing::TestWithParam<EndlessCase> {};

TEST_P(LoadOutOfMemoryTest, ReportsTheLineAndKeepsTheRegistry) {
    TempDir dir;
    const std::string fifo = dir.path() + "/endless.glsl";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const pid_t writer = start_writer(fifo, GetParam().repeated);
    const ChildOutcome load = run_in_child([&] {
        if (!limit_memory_growth(headroom)) {
            // Unblocks the writer, which waits for a reader.
            std::fclose(std::fopen(fifo.c_str(), "r"));
            return memoryUnlimited;
        }
        const bool result = GlShaderMgr::LoadShaderSource(fifo.c_str());
        std::string report = result ? "true" : "false";
        for (const ShdrInfo& info : GlShaderMgr::ShdrInfos()) {
            report += " " + info.blockName + ":" + std::to_string(info.typeIndex);
        }
        const std::string& endless = GlShaderMgr::ShdrInfos().back().sourceText;
        const bool wholeLines =
            endless.size() % GetParam().repeated.size() == 0 &&
            endless.compare(0, GetParam().repeated.size(), GetParam().repeated) == 0;
        return report + (endless.empty() || wholeLines ? "" : " torn");
    });
    waitpid(writer, nullptr, 0);
    ASSERT_NE(load.report, memoryUnlimited) << "the address-space limit limits nothing here";
    ASSERT_TRUE(load.returned) << "the load did not come back, " << how_it_ended(load) << ": "
                               << load.messages;
    EXPECT_EQ(load.report, "false v:0 endless:1");
    const std::string fifoPattern =
        std::regex_replace(fifo, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
    const std::string expected = "GlShaderMgr::LoadShaderSource: Unable to allocate memory for "
                                 "shader source\\.\n     Error on line " +
                                 GetParam().lineReport + " of " + fifoPattern + "\\.\n";
    EXPECT_TRUE(std::regex_match(load.messages, std::regex(expected))) << load.messages;
}

INSTANTIATE_TEST_SUITE_P(Endless, LoadOutOfMemoryTest, ::testing::ValuesIn(endlessCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
