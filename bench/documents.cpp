// SPDX-License-Identifier: MIT
// The eight benchmark shapes, written unit by unit from a fixed-seed generator.
#include "documents.h"

#include <iconv.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <utility>

namespace bench {

// Builds synthetic XML documents of a requested size from fixed word lists and a seeded generator,
// either as one string or as pieces for a sink. A write function appends a header, then whole
// units while Writer says there is room, then the closing markup. It holds a reference to the
// Writer's buffer and reports each finished unit, so a full buffer can be handed over and emptied
// between units. One generator feeds a document's choices in order, so an added, dropped or moved
// draw changes what follows it. transcode turns a finished UTF-8 string into another encoding.
const Shape kAllShapes[8] = {Shape::Prose,   Shape::Markup,    Shape::CommentCdata,
                             Shape::Doctype, Shape::TextLf,    Shape::TextCrlf,
                             Shape::Mixed,   Shape::LongTokens};

namespace {

// A lower bound for a piece, not a cap: the buffer is sent once it holds at least 1,048,576 bytes,
// with whatever the last unit ran over. The final piece may be shorter.
const std::size_t kPieceBytes = 1 << 20;

// Room kept for the closing markup, so the document ends near the asked size.
const std::size_t kClosingReserve = 64;

// xorshift64*: small, fast and the same everywhere.
class Rng {
public:
    // The seed must not be zero: shifts and xors of zero give zero, so below would return 0 for
    // ever.
    explicit Rng(std::uint64_t seed) : m_state(seed) {}
    // A number in [0, n).
    unsigned below(unsigned n) {
        // The shifts and their order fix the number sequence, so changing one changes the
        // documents.
        m_state ^= m_state >> 12;
        m_state ^= m_state << 25;
        m_state ^= m_state >> 27;
        // The high half of the 64-bit product is used because the low bits of such a product are
        // weaker. The remainder brings it into range: 23 with n = 9 gives 5. n must not be zero.
        return static_cast<unsigned>((m_state * 0x2545F4914F6CDD1DULL) >> 32) % n;
    }
    // True about once in `n` calls.
    bool one_in(unsigned n) { return below(n) == 0; }

private:
    // Advanced by each draw. Helpers take the generator by reference, because a copy would replay
    // the same numbers.
    std::uint64_t m_state;
};

// Words outside ASCII are spelled as UTF-8 bytes. Two are split before their final e because a hex
// escape swallows the hex digits that follow it, and e is one. Words go unescaped into text,
// attributes, comments and entity values, so an entry must hold no angle bracket, ampersand,
// quote, percent sign or double hyphen.
const char* const kWords[] = {"the",
                              "of",
                              "and",
                              "a",
                              "to",
                              "in",
                              "is",
                              "you",
                              "that",
                              "it",
                              "he",
                              "was",
                              "for",
                              "on",
                              "are",
                              "as",
                              "with",
                              "his",
                              "they",
                              "at",
                              "be",
                              "this",
                              "have",
                              "from",
                              "river",
                              "morning",
                              "document",
                              "structure",
                              "merge",
                              "compare",
                              "version",
                              "window",
                              "quietly",
                              "letter",
                              "harbour",
                              "analysis",
                              "between",
                              "several",
                              "question",
                              "answer",
                              "parser",
                              "element",
                              "attribute",
                              "character",
                              "boundary",
                              "stream",
                              "buffer",
                              "engine",
                              "caf\xc3\xa9",
                              "na\xc3\xafve",
                              "Gr\xc3\xb6\xc3\x9f"
                              "e",
                              "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e",
                              "r\xc3\xa9sum\xc3\xa9",
                              "\xc3\xa0",
                              "stra\xc3\x9f"
                              "e",
                              "\xce\xbb\xcf\x8c\xce\xb3\xce\xbf\xcf\x82"};
// Neighbouring literals are joined before the array is sized, so a split word counts once.
const unsigned kWordCount = sizeof kWords / sizeof kWords[0];

// The words of the script documents: Japanese (Shift_JIS can write every
// one) and Russian (windows-1251 can).
const char* const kJapaneseWords[] = {
    "日本語", "東京", "文書",     "構造",     "比較",     "統合", "版",   "窓",     "静かに",
    "手紙",   "港",   "分析",     "間",       "いくつか", "質問", "答え", "解析器", "要素",
    "属性",   "文字", "境界",     "流れ",     "エンジン", "の",   "は",   "を",     "に",
    "が",     "と",   "テキスト", "ファイル", "朝",       "川",   "です", "ました"};
const char* const kRussianWords[] = {
    "и",       "в",         "не",        "на",     "я",     "что",      "тот",
    "быть",    "с",         "он",        "река",   "утро",  "документ", "структура",
    "слияние", "сравнение", "версия",    "окно",   "тихо",  "письмо",   "гавань",
    "анализ",  "между",     "несколько", "вопрос", "ответ", "разбор",   "элемент",
    "атрибут", "символ",    "граница",   "поток",  "буфер", "ёлка"};

const char* const kChineseWords[] = {
    "文档", "结构", "比较", "合并",   "版本", "窗口", "安静", "信件", "港口", "分析", "之间",
    "几个", "问题", "答案", "解析器", "元素", "属性", "字符", "边界", "流",   "缓冲", "的",
    "是",   "在",   "和",   "了",     "有",   "这",   "早上", "河流", "北京", "上海"};
const char* const kTraditionalWords[] = {
    "文件", "結構", "比較", "合併",   "版本", "視窗", "安靜", "信件", "港口", "分析", "之間",
    "幾個", "問題", "答案", "解析器", "元素", "屬性", "字元", "邊界", "流",   "緩衝", "的",
    "是",   "在",   "和",   "了",     "有",   "這",   "早上", "河流", "臺北", "香港"};
const char* const kKoreanWords[] = {
    "문서", "구조", "비교", "병합",   "버전", "창",   "조용히", "편지", "항구", "분석",  "사이",
    "몇",   "질문", "대답", "분석기", "요소", "속성", "문자",   "경계", "흐름", "버퍼",  "그리고",
    "은",   "는",   "이",   "가",     "을",   "를",   "아침",   "강",   "서울", "입니다"};
const char* const kThaiWords[] = {"เอกสาร", "โครงสร้าง", "เปรียบเทียบ", "รวม",     "รุ่น",     "หน้าต่าง",
                                  "เงียบ",   "จดหมาย",   "ท่าเรือ",     "วิเคราะห์", "ระหว่าง", "หลาย",
                                  "คำถาม",  "คำตอบ",    "องค์ประกอบ", "คุณสมบัติ",  "อักขระ",  "ขอบเขต",
                                  "กระแส",  "และ",      "ใน",        "ที่",       "เป็น",    "ของ",
                                  "เช้า",    "แม่น้ำ",     "กรุงเทพ",    "ครับ"};

// Predefined entities and numeric references, so a document without a DOCTYPE can use them. They
// are spelled in ASCII, which lets them survive transcoding to an encoding that lacks the
// character itself.
const char* const kReferences[] = {"&amp;",  "&lt;",    "&gt;",    "&quot;",
                                   "&apos;", "&#8212;", "&#x20AC;"};
const unsigned kReferenceCount = sizeof kReferences / sizeof kReferences[0];

// The document being written: kept whole in memory, or handed to a sink in
// pieces of about kPieceBytes.
class Writer {
public:
    // A null sink means the document stays in memory. Otherwise the pointer is kept, not a copy,
    // so the sink must outlive the Writer.
    Writer(std::size_t target, const PieceSink* sink) : m_target(target), m_sink(sink) {}

    // The reference stays good across hand-overs because the same string is emptied, not replaced.
    // After take its content has been moved out.
    std::string& out() { return m_out; }

    // True while the body may take another unit.
    bool wants_more() const { return m_handed + m_out.size() + kClosingReserve < m_target; }

    // Bytes the body may still take.
    std::size_t room() const {
        // Compared before subtracting because the sizes are unsigned: with a target of 1000 and
        // 990 used the answer is 10, but with 1010 used a plain subtraction would wrap to a huge
        // number.
        const std::size_t used = m_handed + m_out.size() + kClosingReserve;
        return used < m_target ? m_target - used : 0;
    }

    // Hands a full piece to the sink; call it between units.
    void unit_done() {
        // Calling this inside a unit could split a tag or a multi-byte character across two
        // pieces. Without a sink it does nothing.
        if (m_sink != nullptr && m_out.size() >= kPieceBytes) hand_over();
    }

    // Hands the rest to the sink, if there is one.
    void finish() {
        if (m_sink != nullptr && !m_out.empty()) hand_over();
    }

    // Meant for a document kept in memory; with a sink the content has already gone out by the
    // end.
    std::string take() { return std::move(m_out); }

private:
    // The sink sees the buffer itself, which is emptied right after the call, so text it wants to
    // keep must be copied.
    void hand_over() {
        (*m_sink)(m_out);
        // Added before the clear, or wants_more would forget these bytes and the document would
        // run past its target.
        m_handed += m_out.size();
        m_out.clear();
    }

    std::string m_out;
    // Bytes already given to the sink, 0 without one. Together with the buffer size it is the
    // document's length so far.
    std::size_t m_handed = 0;
    std::size_t m_target;
    const PieceSink* m_sink;
};

// The words a document is written with.
struct Vocabulary {
    const char* const* words;
    unsigned count;
};

const Vocabulary kMixedWords = {kWords, kWordCount};

// Costs exactly one draw, whatever the vocabulary.
void append_word(std::string& out, Rng& rng, const Vocabulary& words = kMixedWords) {
    out += words.words[rng.below(words.count)];
}

// `count` words separated by single blanks.
void append_words(std::string& out, Rng& rng, unsigned count,
                  const Vocabulary& words = kMixedWords) {
    // A count of 0 draws nothing and appends nothing.
    for (unsigned i = 0; i < count; ++i) {
        if (i > 0) out += ' ';
        append_word(out, rng, words);
    }
}

void append_number(std::string& out, unsigned value) {
    // Sixteen characters hold the ten digits of the largest 32-bit value and the terminator.
    char digits[16];
    std::snprintf(digits, sizeof digits, "%u", value);
    out += digits;
}

// name="value" with a leading blank.
void append_attribute(std::string& out, const char* name, const std::string& value) {
    // The value is written without escaping, so a caller must not pass a double quote, an opening
    // angle bracket or a bare ampersand.
    out += ' ';
    out += name;
    out += "=\"";
    out += value;
    out += '"';
}

// Makes the same draw as append_word, but returns a string that callers can join with + or pass as
// an attribute value.
std::string word(Rng& rng, const Vocabulary& words = kMixedWords) {
    return words.words[rng.below(words.count)];
}

// --- Prose: paragraphs of wrapped lines, references and a little inline markup.

void append_prose_line(std::string& out, Rng& rng, const Vocabulary& words) {
    // 8 to 13 items, each a word, a reference or an emphasised word.
    unsigned count = 8 + rng.below(6);
    for (unsigned i = 0; i < count; ++i) {
        if (i > 0) out += ' ';
        // The second test is drawn only when the first fails. About 1 item in 9 is a reference,
        // and 1/25 of the other 8/9, near 3.6 percent, is emphasised.
        if (rng.one_in(9)) {
            out += kReferences[rng.below(kReferenceCount)];
        } else if (rng.one_in(25)) {
            out += "<em>";
            append_word(out, rng, words);
            out += "</em>";
        } else {
            append_word(out, rng, words);
        }
    }
}

// The encoding goes into the XML declaration and nowhere else: the bytes appended are UTF-8
// whatever it says. A caller naming another one has to run the result through transcode.
void write_prose(Writer& w, Rng& rng, const Vocabulary& words = kMixedWords,
                 const char* encoding = "UTF-8") {
    std::string& out = w.out();
    out +=
        std::string("<?xml version=\"1.0\" encoding=\"") + encoding + "\"?>\n<book lang=\"en\">\n";
    for (unsigned paragraph = 0; w.wants_more(); ++paragraph) {
        // Headings come before paragraphs 0, 20, 40 and so on, in the same unit as the paragraph
        // they precede.
        if (paragraph % 20 == 0) {
            out += "<h2>";
            append_words(out, rng, 3 + rng.below(4), words);
            out += "</h2>\n";
        }
        out += "<p>";
        unsigned lines = 3 + rng.below(8);
        for (unsigned line = 0; line < lines; ++line) {
            // The break goes between lines, so the text does not end in a line feed before the
            // closing tag.
            if (line > 0) out += '\n';
            append_prose_line(out, rng, words);
        }
        out += "</p>\n";
        w.unit_done();
    }
    // Comes out of kClosingReserve, which the loop condition already held back.
    out += "</book>\n";
}

// --- Markup: rows of small elements, 3 to 6 attributes each.

void append_cell(std::string& out, Rng& rng, unsigned column) {
    out += "\n    <cell";
    append_attribute(out, "c", std::to_string(column));
    append_attribute(out, "t", word(rng));
    append_attribute(out, "v", std::to_string(rng.below(100000)));
    // 0 to 3 optional attributes, added cumulatively: 2 gives unit and flag but no note. With the
    // three above that makes 3 to 6.
    unsigned extra = rng.below(4);
    if (extra > 0) append_attribute(out, "unit", word(rng));
    if (extra > 1) append_attribute(out, "flag", rng.one_in(2) ? "yes" : "no");
    if (extra > 2) append_attribute(out, "note", word(rng) + " " + word(rng));
    // About one cell in four has text content; the rest are empty-element tags.
    if (rng.one_in(4)) {
        out += '>';
        append_word(out, rng);
        out += "</cell>";
    } else {
        out += "/>";
    }
}

void write_markup(Writer& w, Rng& rng) {
    std::string& out = w.out();
    out += "<?xml version=\"1.0\"?>\n<table>\n";
    // The counter doubles as the row's id, so ids are unique and rise from 0.
    for (unsigned row = 0; w.wants_more(); ++row) {
        out += "  <row";
        append_attribute(out, "id", std::to_string(row));
        append_attribute(out, "kind", word(rng));
        append_attribute(out, "state", rng.one_in(3) ? "open" : "closed");
        out += '>';
        // 3 to 7 cells. Size is checked once per row, so the last row is finished even when it
        // passes the target.
        unsigned cells = 3 + rng.below(5);
        for (unsigned column = 0; column < cells; ++column) append_cell(out, rng, column);
        out += "\n  </row>\n";
        w.unit_done();
    }
    out += "</table>\n";
}

// --- Comments and CDATA sections.

const char* const kCodeLines[] = {
    "if (a < b && c > d) { x = \"y\"; }", "for (i = 0; i < n; ++i) total += v[i];",
    "return <tag attr='1'>&amp;</tag>;",  "// ]] > is not an end here",
    "while (*p && *p != '<') ++p;",       "printf(\"%d & %s\\n\", n, s);"};
const unsigned kCodeLineCount = sizeof kCodeLines / sizeof kCodeLines[0];

// The words must hold no double hyphen, which XML forbids inside a comment.
void append_comment(std::string& out, Rng& rng, const Vocabulary& words = kMixedWords) {
    out += "  <!-- ";
    unsigned lines = 1 + rng.below(3);
    for (unsigned line = 0; line < lines; ++line) {
        // The seven blanks line continuation lines up with the text after the opening mark.
        if (line > 0) out += "\n       ";
        append_words(out, rng, 6 + rng.below(8), words);
    }
    out += " -->\n";
}

// Code lines go in raw, angle brackets and ampersands included, as CDATA allows. None may contain
// the three-character end mark, or the section would end early; the entry that resembles it has a
// blank inside.
void append_cdata(std::string& out, Rng& rng) {
    out += "  <code><![CDATA[";
    unsigned lines = 2 + rng.below(5);
    for (unsigned line = 0; line < lines; ++line) {
        // The line feed comes before each line, so the content starts with one right after the
        // opening mark.
        out += '\n';
        out += kCodeLines[rng.below(kCodeLineCount)];
    }
    out += "\n]]></code>\n";
}

void write_comment_cdata(Writer& w, Rng& rng) {
    std::string& out = w.out();
    out += "<?xml version=\"1.0\"?>\n<log>\n";
    while (w.wants_more()) {
        // Both kinds come about equally often, but in irregular runs rather than strictly in turn.
        if (rng.one_in(2)) {
            append_comment(out, rng);
        } else {
            append_cdata(out, rng);
        }
        w.unit_done();
    }
    out += "</log>\n";
}

// --- A large DOCTYPE internal subset: element, attribute-list, entity
// declarations and comments, then a tiny document element.

void append_declarations(std::string& out, Rng& rng, unsigned n) {
    // The number keeps names apart: n = 12 declares item12 and ent12. XML binds an entity to its
    // first declaration, so with one fixed name the later ones would have no effect.
    std::string number = std::to_string(n);
    out += "  <!ELEMENT item" + number + " (name, price?, note*)>\n";
    out += "  <!ATTLIST item" + number + " id ID #REQUIRED kind CDATA \"" + word(rng) + "\">\n";
    out += "  <!ENTITY ent" + number + " \"";
    append_words(out, rng, 2 + rng.below(5));
    out += "\">\n";
    if (rng.one_in(4)) {
        out += "  <!-- ";
        append_words(out, rng, 5 + rng.below(6));
        out += " -->\n";
    }
}

void write_doctype(Writer& w, Rng& rng) {
    std::string& out = w.out();
    out += "<?xml version=\"1.0\"?>\n<!DOCTYPE catalog [\n";
    // Pieces are cut between groups of declarations, while the internal subset is still open.
    for (unsigned n = 0; w.wants_more(); ++n) {
        append_declarations(out, rng, n);
        w.unit_done();
    }
    // Refers to ent0, which the round with n = 0 declares, so the count has to start there.
    out += "]>\n<catalog>&ent0;</catalog>\n";
}

// --- One huge text node of lines ending in `line_end`.

void write_text(Writer& w, Rng& rng, const char* line_end) {
    std::string& out = w.out();
    out += "<?xml version=\"1.0\"?>";
    // Using line_end here and after the closing tag too keeps the CR LF form free of bare line
    // feeds.
    out += line_end;
    out += "<text>";
    while (w.wants_more()) {
        // 8 to 14 words. One line is a unit, so a piece may end inside the text node but not
        // between CR and LF.
        append_words(out, rng, 8 + rng.below(7));
        out += line_end;
        w.unit_done();
    }
    out += "</text>";
    out += line_end;
}

// --- Mixed: a product catalogue with a small DOCTYPE, PIs, comments, CDATA,
// references, attributes and indentation.

void append_product(std::string& out, Rng& rng, unsigned id, const Vocabulary& words) {
    char key[16];
    // Padded to six digits, so id 42 gives P000042. Larger ids just grow longer, and even ten
    // digits fit the buffer.
    std::snprintf(key, sizeof key, "P%06u", id);
    out += "  <product";
    append_attribute(out, "id", key);
    append_attribute(out, "category", word(rng, words));
    append_attribute(out, "available", rng.one_in(3) ? "false" : "true");
    out += ">\n    <name>";
    append_words(out, rng, 2 + rng.below(3), words);
    out += "</name>\n    <price currency=\"EUR\">";
    append_number(out, rng.below(10000));
    out += ".";
    // 10 to 99, so there are two decimals although append_number does not pad: 7 and 45 give 7.45.
    append_number(out, 10 + rng.below(90));
    out += "</price>\n    <description>";
    append_words(out, rng, 5 + rng.below(8), words);
    // The company entity is declared in the DOCTYPE from write_mixed, so a product is well-formed
    // only in a document that declares it. The other choice needs just predefined entities.
    out += rng.one_in(2) ? " &company; " : " &lt;new&gt; ";
    append_words(out, rng, 4 + rng.below(8), words);
    out += "\n      ";
    append_words(out, rng, 4 + rng.below(8), words);
    out += "</description>\n";
    if (rng.one_in(5)) {
        out += "    <image src=\"" + word(rng, words) + ".png\" width=\"640\" height=\"480\"/>\n";
    }
    if (rng.one_in(8)) {
        // Inside CDATA the text that looks like a reference to sale is plain characters, so it
        // needs no declaration.
        out +=
            "    <script><![CDATA[\n      if (price < 10 && stock > 0) show(\"&sale;\");\n    "
            "]]></script>\n";
    }
    out +=
        "    <tags><tag>" + word(rng, words) + "</tag><tag>" + word(rng, words) + "</tag></tags>\n";
    out += "  </product>\n";
}

void write_mixed(Writer& w, Rng& rng, const Vocabulary& words = kMixedWords,
                 const char* encoding = "UTF-8") {
    std::string& out = w.out();
    out += std::string("<?xml version=\"1.0\" encoding=\"") + encoding + "\" standalone=\"no\"?>\n";
    // The subset must declare company, since products refer to it. It also gives available a
    // default, but append_product writes that attribute on each product, so the default does not
    // come into play.
    out +=
        "<!DOCTYPE catalog [\n"
        "  <!ENTITY company \"Acme &amp; Sons\">\n"
        "  <!ENTITY copy \"&#169;\">\n"
        "  <!ATTLIST product available (true|false) \"true\">\n"
        "]>\n"
        "<?xml-stylesheet type=\"text/xsl\" href=\"catalog.xsl\"?>\n"
        "<catalog xmlns=\"urn:example:catalog\" version=\"2.1\">\n"
        "  <!-- &copy; generated catalogue -->\n";
    for (unsigned id = 0; w.wants_more(); ++id) {
        // A comment precedes about 1 product in 10 and an instruction about 1 in 25. Both share
        // the product's unit, and seq repeats its id.
        if (rng.one_in(10)) append_comment(out, rng, words);
        if (rng.one_in(25)) {
            out += "  <?audit user=\"" + word(rng, words) + "\" seq=\"" + std::to_string(id) +
                   "\"?>\n";
        }
        append_product(out, rng, id, words);
        w.unit_done();
    }
    out += "</catalog>\n";
}

// --- Long tokens: an entity value in the internal subset, then comments,
// attribute values, PIs, CDATA sections and texts of a quarter MiB each, in
// turn (shorter in documents of less than 2 MiB, so each kind is there).

const std::size_t kLongTokenBytes = 256 * 1024;

// Lines of words, `bytes` long or a line more, each line ending in LF.
void append_long_content(std::string& out, Rng& rng, std::size_t bytes) {
    // Measured from the current size, because the buffer already holds earlier text. With bytes at
    // 0 nothing is added.
    const std::size_t end = out.size() + bytes;
    while (out.size() < end) {
        append_words(out, rng, 8 + rng.below(4));
        out += '\n';
    }
}

void write_long_tokens(Writer& w, Rng& rng, std::size_t bytes) {
    // Opening and closing marks pair up by index, and the 5 in the loop is their count, so these
    // change together. Plain words and line feeds are legal in each of the five contexts.
    static const char* const kOpen[] = {"<!--", "<e a=\"", "<?long ", "<![CDATA[", "<t>"};
    static const char* const kClose[] = {"-->", "\"/>", "?>", "]]>", "</t>"};
    // An eighth of the document, capped at 256 KiB. 1 MiB gives 131,073 bytes, so the entity value
    // and one token of each kind take about three quarters of it. The added 1 keeps the length
    // above zero for tiny sizes.
    const std::size_t token = std::min(kLongTokenBytes, bytes / 8 + 1);
    std::string& out = w.out();
    out += "<?xml version=\"1.0\"?>\n<!DOCTYPE tokens [\n<!ENTITY long '";
    append_long_content(out, rng, token);
    out += "'>\n]>\n<tokens>\n";
    w.unit_done();
    for (unsigned n = 0; w.wants_more(); ++n) {
        out += kOpen[n % 5];
        // Cuts the last token down to what is left, or it could overshoot by nearly 256 KiB. The
        // opening mark is already counted, so room may be 0 here, and the token is then empty.
        append_long_content(out, rng, std::min(token, w.room()));
        out += kClose[n % 5];
        out += '\n';
        w.unit_done();
    }
    out += "</tokens>\n";
}

void write_shape(Shape shape, Writer& w, std::size_t bytes) {
    // A new generator per call and a seed per shape: repeated calls start from the same state, and
    // one shape's draws do not disturb another's.
    Rng rng(0x9E3779B97F4A7C15ULL + static_cast<unsigned>(shape));
    switch (shape) {
        case Shape::Prose:
            write_prose(w, rng);
            break;
        case Shape::Markup:
            write_markup(w, rng);
            break;
        case Shape::CommentCdata:
            write_comment_cdata(w, rng);
            break;
        case Shape::Doctype:
            write_doctype(w, rng);
            break;
        case Shape::TextLf:
            write_text(w, rng, "\n");
            break;
        case Shape::TextCrlf:
            write_text(w, rng, "\r\n");
            break;
        case Shape::Mixed:
            write_mixed(w, rng);
            break;
        case Shape::LongTokens:
            // Needs the full size beside the Writer, because the token length is derived from it
            // and not from the room left.
            write_long_tokens(w, rng, bytes);
            break;
    }
    // Sends what the last unit_done left behind, closing markup included.
    w.finish();
}

}  // namespace

const char* shape_name(Shape shape) {
    // With no default case, compilers can warn when a new enumerator lacks a name. The return
    // after the switch is for values outside the enum.
    switch (shape) {
        case Shape::Prose:
            return "prose";
        case Shape::Markup:
            return "markup";
        case Shape::CommentCdata:
            return "comment_cdata";
        case Shape::Doctype:
            return "doctype";
        case Shape::TextLf:
            return "text_lf";
        case Shape::TextCrlf:
            return "text_crlf";
        case Shape::Mixed:
            return "mixed";
        case Shape::LongTokens:
            return "long_tokens";
    }
    return "?";
}

bool shape_from_name(const std::string& name, Shape& shape) {
    // Compares against shape_name, so the names live in one place, but a new shape must also be in
    // kAllShapes to be found. The match is case-sensitive, and shape is left untouched when
    // nothing matches.
    for (Shape candidate : kAllShapes) {
        if (name == shape_name(candidate)) {
            shape = candidate;
            return true;
        }
    }
    return false;
}

std::string make_document(Shape shape, std::size_t bytes) {
    Writer w(bytes, nullptr);
    // The extra 4096 bytes leave space for a last unit that passes the target, so the string
    // usually need not grow and copy itself.
    w.out().reserve(bytes + 4096);
    write_shape(shape, w, bytes);
    return w.take();
}

void write_document(Shape shape, std::size_t bytes, const PieceSink& sink) {
    // A document that stays under 1 MiB reaches the sink as one piece, from finish. An empty
    // std::function throws at the first piece.
    Writer w(bytes, &sink);
    write_shape(shape, w, bytes);
}

const char* script_name(Script script) {
    // Indexed by the enumerator's value, so the order must follow Script, as must the table in
    // make_script_document.
    static const char* const kNames[] = {"japanese",    "russian", "chinese",
                                         "traditional", "korean",  "thai"};
    return kNames[static_cast<unsigned>(script)];
}

std::string make_script_document(Script script, Shape shape, std::size_t bytes,
                                 const char* encoding) {
    static const Vocabulary kScriptWords[] = {
        {kJapaneseWords, sizeof kJapaneseWords / sizeof kJapaneseWords[0]},
        {kRussianWords, sizeof kRussianWords / sizeof kRussianWords[0]},
        {kChineseWords, sizeof kChineseWords / sizeof kChineseWords[0]},
        {kTraditionalWords, sizeof kTraditionalWords / sizeof kTraditionalWords[0]},
        {kKoreanWords, sizeof kKoreanWords / sizeof kKoreanWords[0]},
        {kThaiWords, sizeof kThaiWords / sizeof kThaiWords[0]}};
    const Vocabulary& words = kScriptWords[static_cast<unsigned>(script)];
    Writer w(bytes, nullptr);
    w.out().reserve(bytes + 4096);
    // Adding 100 keeps these seeds apart from those of write_shape, which adds 0 to 7. Prose and
    // Mixed in one script start from the same seed.
    Rng rng(0x9E3779B97F4A7C15ULL + 100 + static_cast<unsigned>(script));
    if (shape == Shape::Mixed) {
        write_mixed(w, rng, words, encoding);
    } else {
        write_prose(w, rng, words, encoding);
    }
    return w.take();
}

std::string transcode(const std::string& utf8, const char* encoding) {
    iconv_t descriptor = iconv_open(encoding, "UTF-8");
    // iconv_open reports failure as -1 cast to the handle type, not as null, and then there is
    // nothing to close.
    if (descriptor == reinterpret_cast<iconv_t>(-1)) return "";
    // iconv wants a pointer to non-const input, so it gets a copy and the caller's string stays
    // out of reach.
    std::string input = utf8;
    // Room for UTF-32, the widest form (four bytes for every UTF-8 byte).
    std::string out(4 * utf8.size() + 16, '\0');
    char* in = input.data();
    std::size_t in_left = input.size();
    char* to = out.data();
    std::size_t out_left = out.size();
    // One call converts the whole input, moving the pointers and lowering the counts as it goes.
    // It gives -1 when it stops at a character it cannot convert.
    bool ok = iconv(descriptor, &in, &in_left, &to, &out_left) != static_cast<std::size_t>(-1);
    // Closed before the result is tested, so both exits release it.
    iconv_close(descriptor);
    if (!ok) return "";
    // Cuts the unused tail: 100 ASCII bytes going to a single-byte encoding start with a 416-byte
    // buffer and leave 316, so the result is 100 long.
    out.resize(out.size() - out_left);
    return out;
}

}  // namespace bench
