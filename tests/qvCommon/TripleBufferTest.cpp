#include "qvCommon/TripleBuffer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <thread>

namespace qv {
namespace {

TEST(TripleBufferTest, ReaderGetsTheLatestPublishedRecord) {
    TripleBuffer<int> buffer;
    buffer.writerSlot() = 1;
    buffer.publish();
    ASSERT_TRUE(buffer.acquire());
    EXPECT_EQ(buffer.readerSlot(), 1);

    // Two publishes without a read: the newer one wins.
    buffer.writerSlot() = 2;
    buffer.publish();
    buffer.writerSlot() = 3;
    buffer.publish();
    ASSERT_TRUE(buffer.acquire());
    EXPECT_EQ(buffer.readerSlot(), 3);
    // The writer never holds the reader's slot.
    buffer.writerSlot() = 4;
    EXPECT_EQ(buffer.readerSlot(), 3);
}

TEST(TripleBufferTest, ReadingAgainWithoutAPublishKeepsTheRecord) {
    TripleBuffer<int> buffer;
    EXPECT_FALSE(buffer.acquire());  // nothing published yet
    buffer.writerSlot() = 1;
    buffer.publish();
    ASSERT_TRUE(buffer.acquire());
    buffer.writerSlot() = 2;
    buffer.publish();
    ASSERT_TRUE(buffer.acquire());
    // A plain swap here would return record 1.
    EXPECT_FALSE(buffer.acquire());
    EXPECT_EQ(buffer.readerSlot(), 2);
}

// A record whose fields must always agree; a torn or shared slot breaks that.
struct Record {
    std::uint64_t sequence = 0;
    std::array<std::uint64_t, 16> copies{};
};

TEST(TripleBufferTest, ConcurrentReaderSeesWholeRecordsInOrder) {
    TripleBuffer<Record> buffer;
    constexpr std::uint64_t kLast = 200000;
    std::thread writer([&] {
        for (std::uint64_t i = 1; i <= kLast; ++i) {
            Record& slot = buffer.writerSlot();
            slot.sequence = i;
            slot.copies.fill(i);
            buffer.publish();
        }
    });
    std::uint64_t seen = 0;
    bool torn = false;
    bool older = false;
    while (seen < kLast) {
        buffer.acquire();
        const Record& record = buffer.readerSlot();
        for (std::uint64_t copy : record.copies) torn |= copy != record.sequence;
        older |= record.sequence < seen;
        seen = record.sequence;
    }
    writer.join();
    EXPECT_FALSE(torn);
    EXPECT_FALSE(older);
}

}  // namespace
}  // namespace qv
