// SPDX-License-Identifier: MIT
// One document read in two stages: the events reach the sink in order and
// whole whatever the batches' size, the blanks decided as by one stage, the
// reading's outcome comes through, a failure on either thread ends both and
// is raised, and a stop set by the sink ends the parsing side.
#include <dvexpxml_test/scratch_dir.h>
#include <dvexpxml_tools/event_pipe.h>
#include <dvexpxml_tools/usable_cpus.h>
#include <gtest/gtest.h>

#include <atomic>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Delivered {
    std::string compared, shown;
    long line, column;
    bool same;  // shown as the very bytes compared

    bool operator==(const Delivered& other) const {
        return compared == other.compared && shown == other.shown && line == other.line &&
               column == other.column && same == other.same;
    }
};

// Event `i` of the test's documents: records of many lengths, every fifth
// one shown otherwise than compared.
Delivered nth_event(long i) {
    std::string record(1, '\x01');
    record += std::string(static_cast<std::size_t>(i % 97), 'a' + static_cast<char>(i % 26));
    record += std::to_string(i);
    record.push_back('\0');
    bool same = i % 5 != 0;
    return Delivered{record, same ? record : record + "shown", i + 1, i % 80, same};
}

// Emits `count` events in pieces of `piece`, stopping between pieces as a
// reader does, and then finish(); `throw_at` (if not -1) throws there instead
// of the event.
class Source {
public:
    Source(long count, long piece = 100, long throw_at = -1)
        : m_count(count), m_piece(piece), m_throw_at(throw_at) {}

    ReadResult operator()(UndecidedSink& sink, const std::atomic<bool>* stop) {
        ReadResult result;
        for (long i = 0; i < m_count; ++i) {
            if (i % m_piece == 0 && stop != nullptr && stop->load()) return result;
            if (i == m_throw_at) throw std::runtime_error("parsing failed");
            Delivered event = nth_event(i);
            std::string_view compared(event.compared);
            sink.event(compared, event.same ? compared : std::string_view(event.shown), event.line,
                       event.column);
            m_emitted = i + 1;
        }
        sink.finish();
        result.status = ReadResult::Status::malformed;  // passed through as it is
        result.message = "1:2: the outcome";
        return result;
    }

    long emitted() const { return m_emitted; }

private:
    long m_count, m_piece, m_throw_at;
    std::atomic<long> m_emitted{0};
};

// Keeps every event; throws at event `throw_at`, and sets `stop` at `stop_at`.
class Collector : public EventSink {
public:
    explicit Collector(long throw_at = -1, long stop_at = -1, std::atomic<bool>* stop = nullptr)
        : m_throw_at(throw_at), m_stop_at(stop_at), m_stop(stop) {}

    void event(std::string_view compared, std::string_view shown, long line, long column) override {
        long i = static_cast<long>(events.size());
        if (i == m_throw_at) throw std::runtime_error("storing failed");
        if (i == m_stop_at) m_stop->store(true);
        events.push_back(Delivered{std::string(compared), std::string(shown), line, column,
                                   shown.data() == compared.data()});
    }

    std::vector<Delivered> events;

private:
    long m_throw_at, m_stop_at;
    std::atomic<bool>* m_stop;
};

ReadResult run(Source& source, EventSink& sink, const std::atomic<bool>* stop,
               const PipeLimits& limits) {
    return pipe_events(
        [&](UndecidedSink& into, const std::atomic<bool>* until) { return source(into, until); },
        sink, stop, limits);
}

PipeLimits limits(std::size_t events, std::size_t bytes, std::size_t waiting) {
    PipeLimits chosen;
    chosen.batch_events = events;
    chosen.batch_bytes = bytes;
    chosen.batches_waiting = waiting;
    return chosen;
}

TEST(EventPipe, EveryEventArrivesInOrderWhateverTheBatches) {
    struct Case {
        const char* name;
        long count;
        PipeLimits limits;
    };
    const Case cases[] = {
        {"empty_document", 0, PipeLimits()},
        {"one_event", 1, PipeLimits()},
        {"batches_of_one", 500, limits(1, 1 << 20, 1)},
        {"batches_of_one_byte", 500, limits(1000, 1, 2)},
        {"three_events_a_batch", 1001, limits(3, 1 << 20, 4)},
        {"batch_exactly_full", 4096, limits(4096, 1 << 30, 3)},
        {"one_more_than_a_batch", 4097, limits(4096, 1 << 30, 3)},
        {"many_full_batches", 50000, PipeLimits()},
        {"by_bytes", 20000, limits(1 << 20, 4000, 2)},
    };
    for (const Case& c : cases) {
        Source source(c.count);
        Collector sink;
        ReadResult result = run(source, sink, nullptr, c.limits);
        EXPECT_EQ(result.status, ReadResult::Status::malformed) << c.name;
        EXPECT_EQ(result.message, "1:2: the outcome") << c.name;
        ASSERT_EQ(sink.events.size(), static_cast<std::size_t>(c.count)) << c.name;
        for (long i = 0; i < c.count; ++i)
            ASSERT_EQ(sink.events[static_cast<std::size_t>(i)], nth_event(i)) << c.name << " " << i;
    }
}

// Reads `path` in one stage and then in two with each of `chosen`: the
// events must be the same, and as many as `at_least`.
void expect_piped_as_direct(const std::string& path, const ReadOptions& options,
                            std::initializer_list<PipeLimits> chosen, std::size_t at_least,
                            const std::string& label) {
    Collector direct;
    read_events(path, options, direct);
    ASSERT_GE(direct.events.size(), at_least) << label;
    for (const PipeLimits& each : chosen) {
        std::string name = label + " batches of " + std::to_string(each.batch_events) + " or " +
                           std::to_string(each.batch_bytes) + " bytes";
        Collector piped;
        ReadResult result = pipe_events(
            [&](UndecidedSink& into, const std::atomic<bool>* until) {
                return read_undecided(path, options, into, until);
            },
            piped, nullptr, each);
        EXPECT_EQ(result.status, ReadResult::Status::ok) << name;
        ASSERT_EQ(piped.events.size(), direct.events.size()) << name;
        for (std::size_t i = 0; i < direct.events.size(); ++i)
            ASSERT_EQ(piped.events[i], direct.events[i]) << name << " " << i;
    }
}

// Blanks that turn out to be content and blanks that are indentation, some
// of them waiting across many batches: the events are those of one stage.
TEST(EventPipe, BlanksAreDecidedAsByOneStage) {
    std::string document = "<doc>\n  <p>one <b>two</b> <i>three</i></p>\n";
    for (int i = 0; i < 300; ++i) document += "  <q> <e/> </q>\n  <r> <e/> x</r>\n";
    document += "  <s>" + std::string(300, 'y') + " <e/>  </s>\n</doc>\n";
    dvexpxml_test::ScratchDir dir;
    dir.write_file("doc.xml", document);
    ReadOptions options;
    options.whitespace = WhitespaceRule::content;
    expect_piped_as_direct(dir.at("doc.xml"), options,
                           {limits(1, 1 << 20, 1), limits(7, 1 << 20, 2), PipeLimits()}, 2000,
                           "content");
}

// The records the parsing stage builds in the batch itself and those it
// builds apart (an event compared otherwise than shown) interleave, with
// batches handed over after any record: every option reads as one stage.
TEST(EventPipe, EveryWayOfComparingReadsAsByOneStage) {
    std::string document =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE doc>\n<doc xmlns=\"urn:d\" xmlns:p=\"urn:p\">\n";
    for (int i = 0; i < 200; ++i) {
        document +=
            "  <p:a z=\"" + std::to_string(i) + "\" p:y=\"2\" x=\"3\">  two   words </p:a>\n";
        document +=
            "  <b> <!-- note --> <?pi data?> <c/> </b>\n  <m> <e/> text <![CDATA[ x ]]></m>\n";
    }
    document += "</doc>\n";
    dvexpxml_test::ScratchDir dir;
    dir.write_file("doc.xml", document);
    struct Case {
        const char* name;
        ReadOptions options;
    };
    std::vector<Case> cases(6);
    cases[0].name = "as parsed";
    cases[1].name = "keep whitespace";
    cases[1].options.keep_whitespace = true;
    cases[2].name = "content";
    cases[2].options.whitespace = WhitespaceRule::content;
    cases[3].name = "collapsed";
    cases[3].options.whitespace = WhitespaceRule::collapsed;
    cases[4].name = "attribute order ignored";
    cases[4].options.whitespace = WhitespaceRule::content;
    cases[4].options.ignore_attribute_order = true;
    cases[5].name = "namespaces";
    cases[5].options.whitespace = WhitespaceRule::content;
    cases[5].options.namespaces = true;
    for (const Case& c : cases)
        expect_piped_as_direct(dir.at("doc.xml"), c.options,
                               {limits(1, 1 << 20, 1), limits(1000, 1, 2), limits(5, 64, 3)}, 1000,
                               c.name);
}

TEST(EventPipe, AFailureWhileParsingIsRaisedAfterWhatCameBefore) {
    for (long throw_at : {0L, 1L, 4095L, 20000L}) {
        Source source(100000, 100, throw_at);
        Collector sink;
        EXPECT_THROW(run(source, sink, nullptr, PipeLimits()), std::runtime_error) << throw_at;
        ASSERT_LE(sink.events.size(), static_cast<std::size_t>(throw_at));
        for (std::size_t i = 0; i < sink.events.size(); ++i)
            ASSERT_EQ(sink.events[i], nth_event(static_cast<long>(i))) << throw_at;
    }
}

TEST(EventPipe, AFailureWhileStoringEndsTheParsing) {
    const long count = 5000000;
    for (long throw_at : {0L, 3L, 10000L}) {
        Source source(count);
        Collector sink(throw_at);
        EXPECT_THROW(run(source, sink, nullptr, limits(256, 1 << 20, 2)), std::runtime_error)
            << throw_at;
        EXPECT_EQ(sink.events.size(), static_cast<std::size_t>(throw_at));
        // The parser stopped a few batches ahead, not at the document's end.
        EXPECT_LT(source.emitted(), throw_at + 10000) << throw_at;
    }
}

TEST(EventPipe, AStopEndsTheReadingAFewBatchesOn) {
    const long count = 5000000;
    std::atomic<bool> stop{false};
    Source source(count);
    Collector sink(-1, 700, &stop);
    ReadResult result = run(source, sink, &stop, limits(256, 1 << 20, 2));
    EXPECT_EQ(result.status, ReadResult::Status::ok);  // stopped: the end was never reached
    // The batch at hand is delivered whole, nothing after it.
    ASSERT_EQ(sink.events.size(), 768u);
    for (std::size_t i = 0; i < sink.events.size(); ++i)
        ASSERT_EQ(sink.events[i], nth_event(static_cast<long>(i)));
    EXPECT_LT(source.emitted(), 10000);
}

TEST(EventPipe, AStopSetBeforehandReadsNothing) {
    std::atomic<bool> stop{true};
    Source source(100000);
    Collector sink;
    run(source, sink, &stop, PipeLimits());
    EXPECT_LE(sink.events.size(), PipeLimits().batch_events);
    EXPECT_LT(source.emitted(), 100000);
}

TEST(EventPipe, UsableCpusCountsAtLeastOne) { EXPECT_GE(usable_cpus(), 1u); }

}  // namespace
