#include <dvexpxml/xml_parser.h>
#include <dvexpxml_tools/document_feed.h>
#include <dvexpxml_tools/recent_events.h>
#include <dvexpxml_tools/stream_reader.h>
#include <dvexpxml_tools/whitespace_scopes.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// Bytes fed to the parser at a time: large enough that feeding costs nothing.
const std::size_t kPieceSize = std::size_t{1} << 18;

// An owner that turns each event into its record and appends it to the stream.
class StreamBuilder : public XMLParser {
public:
    StreamBuilder(const ReadOptions& options, EventPool& pool, std::uint8_t side,
                  EventStream& stream)
        : XMLParser(options.encoding.empty() ? nullptr : options.encoding.c_str(),
                    options.keep_whitespace || options.whitespace != WhitespaceRule::parsed ? 1
                                                                                            : 0,
                    0),
          m_options(options),
          m_recent(pool, side),
          m_stream(stream) {
        track_positions();
    }

    void handle_start_element(void*, const char* name, const char** attribs) override {
        m_scopes.enter(attribs);
        begin(EventKind::start);
        field(name);
        for (const char** a = attribs; *a != nullptr; ++a) field(*a);
        if (m_options.ignore_attribute_order && attribs[0] != nullptr && attribs[2] != nullptr) {
            add_with_sorted_attributes(name, attribs);
        } else {
            add();
        }
    }
    void handle_end_element(void*, const char* name) override {
        m_scopes.leave();
        begin(EventKind::end);
        field(name);
        add();
    }
    void handle_character_data(void*, const char* text) override {
        bool blank = is_blank_text(text);
        if (blank && (m_options.ignored & kIgnoreWhitespace) != 0) return;
        switch (m_options.whitespace) {
            case WhitespaceRule::parsed:
                break;
            case WhitespaceRule::content:
                if (!blank) m_scopes.note_text();
                if (blank && !m_scopes.blank_is_content()) return;
                break;
            case WhitespaceRule::collapsed:
                if (blank) return;
                collapsed_text_event(text);
                return;
        }
        text_event(EventKind::character_data, text);
    }
    void handle_cdata_section(void*, const char* text) override {
        m_scopes.note_text();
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

private:
    void begin(EventKind kind) {
        m_record.clear();
        m_record.push_back(static_cast<char>(kind));
    }
    void field(const char* text) { m_record.append(text, std::strlen(text) + 1); }
    void text_event(EventKind kind, const char* text) {
        begin(kind);
        field(text);
        add();
    }
    // Shown as written, compared with its whitespace collapsed.
    void collapsed_text_event(const char* text) {
        text_event_record(EventKind::character_data, text);
        EventId shown = m_recent.intern(m_record.data(), m_record.size());
        std::string compared = collapsed_text(text);
        text_event_record(EventKind::character_data, compared.c_str());
        EventId id = m_recent.intern(m_record.data(), m_record.size());
        m_stream.append(id, shown, event_line(), event_column());
    }
    void text_event_record(EventKind kind, const char* text) {
        begin(kind);
        field(text);
    }
    void add() {
        EventId id = m_recent.intern(m_record.data(), m_record.size());
        m_stream.append(id, id, event_line(), event_column());
    }

    // The record as written is shown; the one compared lists the attributes
    // by name (names are unique within a tag, so the order is total).
    void add_with_sorted_attributes(const char* name, const char** attribs) {
        EventId shown = m_recent.intern(m_record.data(), m_record.size());
        m_pairs.clear();
        for (const char** a = attribs; *a != nullptr; a += 2) m_pairs.emplace_back(a[0], a[1]);
        std::sort(m_pairs.begin(), m_pairs.end(),
                  [](const std::pair<const char*, const char*>& x,
                     const std::pair<const char*, const char*>& y) {
                      return std::strcmp(x.first, y.first) < 0;
                  });
        begin(EventKind::start);
        field(name);
        for (const auto& pair : m_pairs) {
            field(pair.first);
            field(pair.second);
        }
        EventId compared = m_recent.intern(m_record.data(), m_record.size());
        m_stream.append(compared, shown, event_line(), event_column());
    }

    const ReadOptions& m_options;
    RecentEvents m_recent;
    EventStream& m_stream;
    WhitespaceScopes m_scopes;
    std::string m_record;  // the record being built, reused for every event
    std::vector<std::pair<const char*, const char*>> m_pairs;
};

ReadResult unreadable(int error_number) {
    ReadResult result;
    result.status = ReadResult::Status::unreadable;
    result.message = std::strerror(error_number);
    return result;
}

}  // namespace

ReadResult read_event_stream(const std::string& path, const ReadOptions& options, EventPool& pool,
                             std::uint8_t side, EventStream& stream) {
    if (path == "-") return read_event_stream_fd(STDIN_FILENO, options, pool, side, stream);
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return unreadable(errno);
    ReadResult result = read_event_stream_fd(fd, options, pool, side, stream);
    ::close(fd);
    return result;
}

ReadResult read_event_stream_fd(int fd, const ReadOptions& options, EventPool& pool,
                                std::uint8_t side, EventStream& stream) {
    StreamBuilder builder(options, pool, side, stream);
    DocumentFeeder feeder(kPieceSize, "xmlevdiff");
    FeedResult fed = feeder.feed(fd, builder);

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
