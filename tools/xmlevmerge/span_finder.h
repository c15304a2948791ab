// SpanFinder: where each event of a MergeInput begins, in bytes.
//
// The parser tells the line and column (in characters) where each construct
// began; the finder turns them into byte offsets by walking the document's
// bytes once, counting line ends as the engine does (LF, CR LF, lone CR) and
// characters as UTF-8 sequences. An empty-element tag gives its start and end
// events at one place: the end event is placed after the tag's ">", so that
// the start owns the tag's bytes.
#ifndef XMLEVMERGE_SPAN_FINDER_H
#define XMLEVMERGE_SPAN_FINDER_H

#include <dvexpxml_tools/event_kind.h>

#include <vector>

struct MergeInput;

class SpanFinder {
public:
    // Fills input.begins from what is noted.
    explicit SpanFinder(MergeInput& input) : m_input(input) {}

    // The next event began at `line` (from 1), `column` (from 0).
    void note(EventKind kind, int line, int column);
    // Turns the notes into input.begins, closed by the document's size.
    void finish();

private:
    struct Place {
        int line;
        int column;
    };

    MergeInput& m_input;
    std::vector<Place> m_places;
};

#endif  // XMLEVMERGE_SPAN_FINDER_H
