// SPDX-License-Identifier: MIT
// OutputBuffer: event lines reach the sink in large blocks, never one per
// event, in order and complete; a failed write stops the output and is kept.
#include <dvexpxml_tools/output_buffer.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

// Records every block handed over; fails from the `fail_at`-th write on.
class RecordingSink : public OutputSink {
public:
    explicit RecordingSink(std::size_t fail_at = SIZE_MAX) : m_fail_at(fail_at) {}
    int write(const char* data, std::size_t length) override {
        // Writes are counted from 1. A failed write stores no block, so the count stays put and
        // every later write fails too: with `fail_at` 2, one block is kept and nothing after it.
        if (blocks.size() + 1 >= m_fail_at) return ENOSPC;
        blocks.emplace_back(data, length);
        return 0;
    }
    std::string all() const {
        std::string joined;
        for (const std::string& b : blocks) joined += b;
        return joined;
    }
    std::vector<std::string> blocks;

private:
    std::size_t m_fail_at;
};

TEST(OutputBuffer, ManyEventsOneWrite) {
    RecordingSink sink;
    std::string expected;
    {
        // The inner scope matters: the 118890 bytes stay buffered until the destructor writes
        // them, so the sink may be checked for its single block only after the brace.
        OutputBuffer out(sink);
        for (int i = 0; i < 10000; ++i) {
            out.append("char \"");
            out.append_number(i);
            out.put('"');
            out.put('\n');
            expected += "char \"" + std::to_string(i) + "\"\n";
        }
        EXPECT_TRUE(sink.blocks.empty()) << "nothing is written before the buffer fills";
    }
    ASSERT_EQ(sink.blocks.size(), 1u);
    EXPECT_EQ(sink.all(), expected);
}

TEST(OutputBuffer, FullBuffersGoOutWholeAndLargeBlocksDirectly) {
    RecordingSink sink;
    OutputBuffer out(sink, 64);
    std::string expected;
    for (int i = 0; i < 100; ++i) {
        out.append("0123456789", 10);
        expected += "0123456789";
    }
    for (const std::string& block : sink.blocks) {
        // With 64 bytes of room, 55 is the smallest fill at which ten more bytes no longer fit.
        EXPECT_GE(block.size(), 55u) << "a block went out before the buffer was full";
    }
    std::size_t before_large = sink.blocks.size();
    std::string large(1000, 'x');
    out.append(large.data(), large.size());
    expected += large;
    // Forty of the 1000 small bytes are still waiting here, so the large block must push them out
    // first to keep the order.
    ASSERT_EQ(sink.blocks.size(), before_large + 2) << "what was buffered, then the block itself";
    EXPECT_EQ(sink.blocks.back(), large);
    out.append_number(-42);
    expected += "-42";
    out.flush();
    EXPECT_EQ(sink.all(), expected);
}

TEST(OutputBuffer, FirstFailureIsKeptAndLaterOutputDropped) {
    RecordingSink sink(2);
    OutputBuffer out(sink, 64);
    // The block is exactly as large as the buffer, and the sink takes the first one and refuses
    // the second.
    std::string block(64, 'a');
    out.append(block.data(), block.size());
    EXPECT_EQ(out.error(), 0);
    out.append(block.data(), block.size());
    out.flush();
    EXPECT_EQ(out.error(), ENOSPC);
    out.append("more");
    out.flush();
    EXPECT_EQ(out.error(), ENOSPC);
    EXPECT_EQ(sink.all(), block);
}

}  // namespace
