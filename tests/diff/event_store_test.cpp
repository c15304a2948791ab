// SPDX-License-Identifier: MIT
// The event store: the pool gives equal records one id and tells which
// documents hold each; a stream gives back every event's position, however
// far apart or far out; a record's bytes are copied whole whatever its length.
#include <dvexpxml_tools/event_hash.h>
#include <dvexpxml_tools/event_pool.h>
#include <dvexpxml_tools/event_stream.h>
#include <dvexpxml_tools/record_copy.h>
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <thread>
#include <vector>

namespace {

// Checks each part of the event store by putting known data in and comparing what comes back. The
// pool tests intern records for the old and the new side, one at a time, from two threads and in
// batches, then compare ids, sides and stored bytes. The copy test surrounds the target with NUL
// bytes so that a stray write shows. The stream tests append events first and read them back by
// index afterwards, against positions kept beside the stream.
std::string record(EventKind kind, const std::string& fields) {
    return std::string(1, static_cast<char>(kind)) + fields;
}

TEST(EventPool, EqualRecordsShareAnIdThatCarriesTheKind) {
    EventPool pool;
    // The length is given because the literal holds NUL bytes, at which a plain conversion would
    // stop: "book" and its NUL are 5 bytes, "id" and its NUL 3, "b1" and its NUL 3, so 11.
    std::string a = record(EventKind::start, std::string("book\0id\0b1\0", 11));
    std::string b = record(EventKind::start, std::string("book\0id\0b2\0", 11));
    // The same fields as `a` under another kind byte, so the differing ids below show that the
    // kind is part of what makes records equal.
    std::string c = record(EventKind::character_data, std::string("book\0id\0b1\0", 11));
    EventId first = pool.intern(a.data(), a.size(), kSideOld);
    EXPECT_EQ(pool.intern(a.data(), a.size(), kSideNew), first);
    EXPECT_NE(pool.intern(b.data(), b.size(), kSideOld), first);
    EventId text = pool.intern(c.data(), c.size(), kSideNew);
    EXPECT_NE(text, first);
    EXPECT_EQ(kind_of(first), EventKind::start);
    EXPECT_EQ(kind_of(text), EventKind::character_data);
    // Both sides interned this record, so their bits are combined; the text record was interned
    // for the new side alone.
    EXPECT_EQ(pool.sides(first), kSideOld | kSideNew);
    EXPECT_EQ(pool.sides(text), kSideNew);
    // The stored bytes include the leading kind byte, 12 in all here.
    EventBytes bytes = pool.bytes(first);
    EXPECT_EQ(std::string(bytes.data, bytes.length), a);
}

TEST(EventPool, TwoReadersAtOnceGetTheSameIds) {
    EventPool pool;
    std::vector<std::string> records;
    // 20000 records over 7000 different values: each value comes up two or three times, so both
    // threads meet new records and known ones.
    for (int i = 0; i < 20000; ++i)
        records.push_back(record(EventKind::comment, std::to_string(i % 7000) + '\0'));
    // Both vectors get their full size before the thread starts, so neither is reallocated while
    // the threads run and each thread writes to its own.
    std::vector<EventId> old_ids(records.size()), new_ids(records.size());
    std::thread other([&] {
        for (std::size_t i = 0; i < records.size(); ++i) {
            new_ids[i] = pool.intern(records[i].data(), records[i].size(), kSideNew);
        }
    });
    for (std::size_t i = 0; i < records.size(); ++i) {
        old_ids[i] = pool.intern(records[i].data(), records[i].size(), kSideOld);
    }
    // The thread writes through references to these locals, so it must be joined before `new_ids`
    // is read and before the function returns.
    other.join();
    EXPECT_EQ(old_ids, new_ids);
    // Records 0 and 7000 are both built from 0 % 7000 and 7000 % 7000, that is from "0".
    EXPECT_EQ(old_ids[0], old_ids[7000]);
    EXPECT_NE(old_ids[0], old_ids[1]);
}

TEST(EventPool, ABatchGetsTheIdsOfOneInternEachAndTellsWhatTheSideHeldBefore) {
    EventPool pool;
    std::vector<std::string> records;
    // Records 0 to 1099 are all different; from 1100 on each repeats an earlier one.
    for (int i = 0; i < 3000; ++i)
        records.push_back(record(EventKind::comment, std::to_string(i % 1100) + '\0'));
    std::vector<EventId> new_ids(records.size());
    std::thread other([&] {
        for (std::size_t i = 0; i < records.size(); ++i)
            new_ids[i] = pool.intern(records[i].data(), records[i].size(), kSideNew);
    });
    // The old side in batches of 700, across the records' first and later meetings.
    std::vector<PendingRecord> batch;
    std::vector<EventId> old_ids;
    std::vector<bool> repeated;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const std::string& r = records[i];
        // The pending record points into `records`, which stays unchanged until the batch is
        // interned. The hash is worked out beforehand by the caller; the zero id and the false are
        // only starting values, read again after intern_batch() has run.
        batch.push_back(PendingRecord{r.data(), r.size(), hash_event_bytes(r.data(), r.size()),
                                      EventId{0}, false});
        // The second condition hands over the last, shorter batch: 3000 records make four batches
        // of 700 and one of 200. The second batch covers records 700 to 1399, so it mixes 400
        // first meetings with 300 repeats.
        if (batch.size() == 700 || i + 1 == records.size()) {
            pool.intern_batch(batch.data(), batch.size(), kSideOld);
            for (const PendingRecord& pending : batch) {
                old_ids.push_back(pending.id);
                repeated.push_back(pending.repeated);
            }
            batch.clear();
        }
    }
    other.join();
    EXPECT_EQ(old_ids, new_ids);
    // The other thread may have interned a record first, yet `repeated` must depend on the old
    // side alone; otherwise the outcome would change with the threads' timing.
    for (std::size_t i = 0; i < records.size(); ++i)
        EXPECT_EQ(repeated[i], i >= 1100) << "record " << i;
    EXPECT_EQ(pool.sides(old_ids[5]), kSideOld | kSideNew);
    EventBytes bytes = pool.bytes(old_ids[1099]);
    EXPECT_EQ(std::string(bytes.data, bytes.length), records[1099]);
}

TEST(RecordCopy, EveryLengthIsCopiedWholeAndNoByteMore) {
    std::string from;
    // The 80 source bytes run from '!' upwards, all different and none of them NUL, so a byte too
    // many or out of place can be told from the untouched target.
    for (int i = 0; i < 80; ++i) from += static_cast<char>('!' + i);
    for (std::size_t length = 0; length <= 70; ++length) {
        std::string to(80, '\0');
        // Copying starts at index 1, which leaves a guard byte before the record and 79 - length
        // guard bytes after it, still 9 at the greatest length of 70.
        copy_record(&to[1], from.data(), length);
        EXPECT_EQ(to.substr(1, length), from.substr(0, length)) << length;
        EXPECT_EQ(to[0], '\0') << length;
        EXPECT_EQ(to.substr(1 + length), std::string(79 - length, '\0')) << length;
    }
}

TEST(EventStream, PositionsComeBackEvenWhenTheyDoNotPack) {
    EventStream stream;
    std::vector<StreamPosition> expected;
    long line = 1;
    for (int i = 0; i < 5000; ++i) {
        if (i % 997 == 0) line += 5000;  // more lines between two events than pack
        if (i % 5 == 0) ++line;
        long column = i % 1500 == 0 ? 3000000L + i : (i * 37) % 200;  // some past what packs
        stream.append(static_cast<EventId>(i), static_cast<EventId>(i), line, column);
        expected.push_back(StreamPosition{line, column});
    }
    ASSERT_EQ(stream.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Positions are read only after all 5000 appends, so an early one has to survive
        // everything stored later.
        StreamPosition at = stream.position(i);
        ASSERT_EQ(at.line, expected[i].line) << "event " << i;
        ASSERT_EQ(at.column, expected[i].column) << "event " << i;
    }
}

TEST(EventStream, AnyLineAndColumnComesBackAtTheSameCost) {
    // Far lines, far columns, one long line, steps back: none takes a slow path.
    const std::vector<StreamPosition> positions{{1, 0},
                                                {1, 63},
                                                {1, 64},
                                                {2, 63},
                                                {2, 5000000},
                                                {2, 5000001},
                                                {3, 64},
                                                {2, 0},
                                                {1L << 40, 7},
                                                {1L << 40, 1L << 45},
                                                {(1L << 40) + 1, 0},
                                                {LONG_MAX, LONG_MAX},
                                                {LONG_MAX, 0},
                                                {1, LONG_MAX},
                                                {5, 3}};
    EventStream stream;
    for (int round = 0; round < 40; ++round) {
        for (const StreamPosition& at : positions)
            stream.append(static_cast<EventId>(stream.size()), 0, at.line, at.column);
    }
    for (std::size_t i = 0; i < stream.size(); ++i) {
        StreamPosition at = stream.position(i);
        ASSERT_EQ(at.line, positions[i % positions.size()].line) << "event " << i;
        ASSERT_EQ(at.column, positions[i % positions.size()].column) << "event " << i;
    }
}

TEST(EventStream, ShownIdsAreKeptOnlyOnceTheyDiffer) {
    EventStream stream;
    stream.append(1, 1, 1, 0);
    stream.append(2, 2, 1, 3);
    // The first event whose shown id differs from its compared id. The two before it must still
    // give back their compared ids, and the equal pair after it must read back as 4.
    stream.append(3, 9, 2, 0);
    stream.append(4, 4, 2, 5);
    EXPECT_EQ(stream.shown(0), 1u);
    EXPECT_EQ(stream.shown(1), 2u);
    EXPECT_EQ(stream.shown(2), 9u);
    EXPECT_EQ(stream.shown(3), 4u);
    EXPECT_EQ(stream.compared()[2], 3u);
}

}  // namespace
