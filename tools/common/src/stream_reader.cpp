// SPDX-License-Identifier: MIT
#include <dvexpxml/xml_parser.h>
#include <dvexpxml_tools/document_feed.h>
#include <dvexpxml_tools/event_hash.h>
#include <dvexpxml_tools/held_blanks.h>
#include <dvexpxml_tools/namespace_scopes.h>
#include <dvexpxml_tools/pod_array.h>
#include <dvexpxml_tools/recent_events.h>
#include <dvexpxml_tools/record_copy.h>
#include <dvexpxml_tools/stream_reader.h>
#include <dvexpxml_tools/whitespace_scopes.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

// Bytes fed to the parser at a time: large enough that feeding costs nothing.
const std::size_t kPieceSize = std::size_t{1} << 18;

// An owner that turns each event into its record and hands it to `Blanks`,
// which decides the blanks (HeldBlanks) or hands them on undecided. A sink
// that hands them on may offer room for the records (record_room): a record
// that is the event's only one is then built there, which spares the sink
// its copy.
template <typename Blanks>
class StreamBuilder : public XMLParser {
public:
    StreamBuilder(const ReadOptions& options, Blanks& blanks)
        : XMLParser(options.encoding.empty() ? nullptr : options.encoding.c_str(),
                    options.keep_whitespace || options.whitespace != WhitespaceRule::parsed ? 1 : 0,
                    0),
          m_options(options),
          m_held(blanks) {
        track_positions();
        if constexpr (kMayBuildInRoom) {
            PodArray<char>* room = blanks.record_room();
            m_room = room != nullptr ? room : &m_record;
        }
    }

    void handle_start_element(void*, const char* name, const char** attribs) override {
        m_scopes.enter(attribs);
        if (m_options.namespaces) m_namespaces.enter(attribs);
        bool reordered =
            m_options.ignore_attribute_order && attribs[0] != nullptr && attribs[2] != nullptr;
        bool compared_apart = reordered || m_options.namespaces;
        if (compared_apart) {
            begin_apart(EventKind::start);
        } else {
            begin(EventKind::start);
        }
        field(name);
        for (const char** a = attribs; *a != nullptr; ++a) field(*a);
        if (compared_apart) {
            add_compared_start(name, attribs, reordered);
        } else {
            add();
        }
    }
    void handle_end_element(void*, const char* name) override {
        m_held.ended(m_scopes.depth());
        m_scopes.leave();
        if (m_options.namespaces) {
            begin_apart(EventKind::end);
            field(name);
            std::swap(m_shown, m_record);
            begin_apart(EventKind::end);
            field(m_namespaces.element_name(name).c_str());
            m_namespaces.leave();
            m_held.event(view(m_record), view(m_shown), event_line(), event_column());
        } else {
            begin(EventKind::end);
            field(name);
            add();
        }
    }
    void handle_character_data(void*, const char* text) override {
        bool blank = is_blank_text(text);
        if (blank && (m_options.ignored & kIgnoreWhitespace) != 0) return;
        switch (m_options.whitespace) {
            case WhitespaceRule::parsed:
                break;
            case WhitespaceRule::content:
                if (blank && !m_scopes.blank_is_content()) {
                    blank_event(text);
                    return;
                }
                if (!blank) note_text();
                break;
            case WhitespaceRule::collapsed:
                if (blank) return;
                collapsed_text_event(text);
                return;
        }
        text_event(EventKind::character_data, text);
    }
    void handle_cdata_section(void*, const char* text) override {
        note_text();
        text_event(EventKind::cdata, text);
    }
    void handle_doctype(void*, const char* text) override {
        if ((m_options.ignored & kIgnoreDoctype) == 0) text_event(EventKind::doctype, text);
    }
    void handle_comment(void*, const char* text) override {
        if ((m_options.ignored & kIgnoreComment) == 0) text_event(EventKind::comment, text);
    }
    void handle_xmldecl(void*, const char** tokens) override {
        if ((m_options.ignored & kIgnoreXmldecl) != 0) return;
        begin(EventKind::xmldecl);
        for (const char** t = tokens; *t != nullptr; ++t) field(*t);
        add();
    }
    void handle_processing_instruction(void*, const char* target, const char* data) override {
        if ((m_options.ignored & kIgnorePi) != 0) return;
        begin(EventKind::pi);
        field(target);
        field(data != nullptr ? data : "");
        add();
    }

    // The document has ended (or failed): blanks still waiting are indentation.
    void finish() { m_held.finish(); }

private:
    // Text that is not all whitespace, or CDATA: the element has mixed content.
    void note_text() {
        m_scopes.note_text();
        m_held.text_in(m_scopes.depth());
    }

    // A blank that counts only if its element still gets text; outside the
    // root element whitespace never counts.
    void blank_event(const char* text) {
        if (m_scopes.depth() == 0) return;
        begin(EventKind::character_data);
        text_field(text);
        m_held.blank(built(), event_line(), event_column(), m_scopes.depth());
    }

    // Begins the event's record: in the sink's room when it offers one.
    void begin(EventKind kind) {
        if constexpr (kMayBuildInRoom) {
            begin_in(m_room, kind);
        } else {
            begin_apart(kind);
        }
    }
    // Begins a record in m_record, for an event with two records (swapped
    // into m_shown and back).
    void begin_apart(EventKind kind) {
        if constexpr (kMayBuildInRoom) m_out = &m_record;
        m_record.clear();
        m_record.push_back(static_cast<char>(kind));
    }
    void begin_in(PodArray<char>* out, EventKind kind) {
        m_out = out;
        if (out == &m_record) m_record.clear();
        m_start = out->size();
        out->push_back(static_cast<char>(kind));
    }
    // Where the record being built goes.
    PodArray<char>& out() {
        if constexpr (kMayBuildInRoom) {
            return *m_out;
        } else {
            return m_record;
        }
    }
    // The record built since begin().
    std::string_view built() {
        if constexpr (kMayBuildInRoom) {
            return std::string_view(m_out->data() + m_start, m_out->size() - m_start);
        } else {
            return view(m_record);
        }
    }
    void field(const char* text) { field(text, std::strlen(text)); }
    void field(const char* text, std::size_t length) {
        copy_record(out().extend(length + 1), text, length + 1);
    }
    // A text field: texts are handed over in the parser's pending text,
    // whose length it keeps (XML has no NUL: its end is the text's).
    void text_field(const char* text) {
        if (text == m_buf && m_buf_len >= 0 && text[m_buf_len] == '\0') {
            field(text, static_cast<std::size_t>(m_buf_len));
        } else {
            field(text);
        }
    }
    static std::string_view view(const PodArray<char>& record) {
        return std::string_view(record.data(), record.size());
    }
    void text_event(EventKind kind, const char* text) {
        begin(kind);
        text_field(text);
        add();
    }
    void add() {
        std::string_view record = built();
        m_held.event(record, record, event_line(), event_column());
    }

    // Shown as written, compared with its whitespace collapsed.
    void collapsed_text_event(const char* text) {
        begin_apart(EventKind::character_data);
        text_field(text);
        std::swap(m_shown, m_record);
        begin_apart(EventKind::character_data);
        field(collapsed_text(text).c_str());
        m_held.event(view(m_record), view(m_shown), event_line(), event_column());
    }

    // The record as written is shown; the one compared has the names
    // expanded (--namespaces) and, when `reordered`, lists the attributes by
    // name (names are unique within a tag, expanded ones with their values).
    void add_compared_start(const char* name, const char** attribs, bool reordered) {
        std::swap(m_shown, m_record);
        m_pairs.clear();
        for (const char** a = attribs; *a != nullptr; a += 2) {
            std::string attribute =
                m_options.namespaces ? m_namespaces.attribute_name(a[0]) : std::string(a[0]);
            m_pairs.emplace_back(std::move(attribute), a[1]);
        }
        if (reordered) std::sort(m_pairs.begin(), m_pairs.end());
        begin_apart(EventKind::start);
        field(m_options.namespaces ? m_namespaces.element_name(name).c_str() : name);
        for (const auto& pair : m_pairs) {
            field(pair.first.c_str());
            field(pair.second.c_str());
        }
        m_held.event(view(m_record), view(m_shown), event_line(), event_column());
    }

    // HeldBlanks copies what it holds, and offers no room.
    static constexpr bool kMayBuildInRoom = !std::is_same<Blanks, HeldBlanks>::value;

    const ReadOptions& m_options;
    Blanks& m_held;  // the sink, behind blanks not decided yet
    WhitespaceScopes m_scopes;
    NamespaceScopes m_namespaces;        // --namespaces only
    PodArray<char> m_record;             // the record being built, reused for every event
    PodArray<char> m_shown;              // the record as written, when it is compared otherwise
    PodArray<char>* m_room = &m_record;  // where records are begun (the sink's room or m_record)
    PodArray<char>* m_out = &m_record;   // where the record being built goes
    std::size_t m_start = 0;             // where in *m_out it begins
    std::vector<std::pair<std::string, std::string>> m_pairs;
};

ReadResult unreadable(int error_number) {
    ReadResult result;
    result.status = ReadResult::Status::unreadable;
    result.message = std::strerror(error_number);
    return result;
}

}  // namespace

StreamSink::StreamSink(EventPool& pool, std::uint8_t side, EventStream& stream)
    : m_pool(pool), m_side(side), m_recent(pool, side), m_stream(stream) {}

void StreamSink::number_starts(const PathTracker& open) {
    if (!too_many_to_number(open)) m_open.emplace(open);
}

bool StreamSink::too_many_to_number(const PathTracker& open) {
    return open.depth() > kDeepestNumbered || open.names_in_table() > kMostNamesNumbered;
}

void StreamSink::count_in(std::string_view shown) {
    EventKind kind = static_cast<EventKind>(shown[0]);
    if (kind == EventKind::start) {
        m_stream.append_ordinal(m_open->take_start(EventBytes{shown.data(), shown.size()}));
        if (too_many_to_number(*m_open)) {
            m_open.reset();
            m_stream.drop_ordinals();
        }
    } else if (kind == EventKind::end) {
        m_open->take_end();
    }
}

void StreamSink::event(std::string_view compared, std::string_view shown, long line, long column) {
    if (m_open) count_in(shown);
    if (shown.data() != compared.data()) {
        // Attributes reordered: both records at once, rare enough not to batch.
        EventId id = m_recent.intern(compared.data(), compared.size());
        m_stream.append(id, m_recent.intern(shown.data(), shown.size()), line, column);
        return;
    }
    std::uint64_t hash = hash_event_bytes(compared.data(), compared.size());
    std::size_t index = m_stream.size();
    // Any id stands in until the record is looked up or interned.
    m_stream.append(EventId{0}, EventId{0}, line, column);
    if (!RecentEvents::remembers(compared.size()))
        return batch(compared.data(), compared.size(), hash, index);
    // The memory's entry is seldom in cache: it is asked for now, and looked
    // at a few records later.
    m_recent.prefetch(hash);
    m_looking.push_back(Looking{m_looking_bytes.size(), compared.size(), hash, index});
    copy_record(m_looking_bytes.extend(compared.size()), compared.data(), compared.size());
    if (m_looking.size() == kLookAhead) look_up();
}

void StreamSink::look_up() {
    for (const Looking& looking : m_looking) {
        const char* record = m_looking_bytes.data() + looking.offset;
        EventId id;
        if (m_recent.find(record, looking.length, looking.hash, id)) {
            m_stream.set_id(looking.index, id);
        } else {
            batch(record, looking.length, looking.hash, looking.index);
        }
    }
    m_looking.clear();
    m_looking_bytes.clear();
}

void StreamSink::batch(const char* record, std::size_t length, std::uint64_t hash,
                       std::size_t index) {
    m_batch.add(record, length, hash, index);
    if (m_batch.full()) m_batch.flush(m_pool, m_side, m_recent, m_stream);
}

void StreamSink::flush() {
    look_up();
    m_batch.flush(m_pool, m_side, m_recent, m_stream);
}

namespace {

// Opens `path` ("-": standard input) for `read(fd)`.
template <typename Read>
ReadResult read_path(const std::string& path, Read read) {
    if (path == "-") return read(STDIN_FILENO);
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return unreadable(errno);
    ReadResult result = read(fd);
    ::close(fd);
    return result;
}

template <typename Blanks>
ReadResult read_through(int fd, const ReadOptions& options, Blanks& blanks,
                        const std::atomic<bool>* stop) {
    StreamBuilder<Blanks> builder(options, blanks);
    DocumentFeeder feeder(kPieceSize, "xmlevdiff");
    FeedResult fed = feeder.feed(fd, builder, stop);
    builder.finish();

    ReadResult result;
    switch (fed.status) {
        case FeedResult::Status::well_formed:
            break;
        case FeedResult::Status::malformed: {
            const char* message = builder.error_string(builder.get_error_code());
            result.status = ReadResult::Status::malformed;
            result.message = std::to_string(builder.get_current_line_number()) + ":" +
                             std::to_string(builder.get_current_column_number()) + ": " +
                             (message ? message : "parse error");
            break;
        }
        case FeedResult::Status::read_error:
            return unreadable(fed.error_number);
    }
    return result;
}

}  // namespace

ReadResult read_events(const std::string& path, const ReadOptions& options, EventSink& sink,
                       const std::atomic<bool>* stop) {
    return read_path(path, [&](int fd) { return read_events_fd(fd, options, sink, stop); });
}

ReadResult read_events_fd(int fd, const ReadOptions& options, EventSink& sink,
                          const std::atomic<bool>* stop) {
    HeldBlanks held(sink);
    return read_through(fd, options, held, stop);
}

ReadResult read_undecided(const std::string& path, const ReadOptions& options, UndecidedSink& sink,
                          const std::atomic<bool>* stop) {
    return read_path(path, [&](int fd) { return read_undecided_fd(fd, options, sink, stop); });
}

ReadResult read_undecided_fd(int fd, const ReadOptions& options, UndecidedSink& sink,
                             const std::atomic<bool>* stop) {
    return read_through(fd, options, sink, stop);
}

ReadResult read_event_stream(const std::string& path, const ReadOptions& options, EventPool& pool,
                             std::uint8_t side, EventStream& stream) {
    StreamSink sink(pool, side, stream);
    ReadResult result = read_events(path, options, sink);
    sink.flush();
    return result;
}

ReadResult read_event_stream_fd(int fd, const ReadOptions& options, EventPool& pool,
                                std::uint8_t side, EventStream& stream) {
    StreamSink sink(pool, side, stream);
    ReadResult result = read_events_fd(fd, options, sink);
    sink.flush();
    return result;
}
