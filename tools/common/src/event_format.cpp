// SPDX-License-Identifier: MIT
// The event names shared by both formats, and the choice of a format's writer.
#include <dvexpxml_tools/event_format.h>
#include <dvexpxml_tools/jsonl_event_format.h>
#include <dvexpxml_tools/text_event_format.h>

namespace event_names {
const char character_data[] = "char";
const char cdata[] = "cdata";
const char comment[] = "comment";
const char doctype[] = "doctype";
}  // namespace event_names

std::unique_ptr<EventFormatWriter> make_event_format_writer(EventFormat format, OutputBuffer& out) {
    if (format == EventFormat::jsonl) return std::make_unique<JsonlEventFormat>(out);
    return std::make_unique<TextEventFormat>(out);
}
