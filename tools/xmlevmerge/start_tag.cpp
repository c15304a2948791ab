// SPDX-License-Identifier: MIT
#include "start_tag.h"

#include <algorithm>

namespace {

// Cuts a start tag into views of its own bytes and merges three versions of one tag attribute by
// attribute. merge_start_tags splits base, ours and theirs, gives up when one does not split or
// the names differ, then has AttributeMerge build one result list, from ours' attributes first and
// theirs' additions second, and joins it to a string. The split parts point into the caller's
// bytes, which must outlive them; only the merged tag is a copy.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Whether `c` ends a name inside a tag.
bool ends_name(char c) { return is_blank(c) || c == '=' || c == '>' || c == '/'; }

// One forward pass: each helper starts at m_at, where the one before it stopped, so the order of
// the calls matters.
class TagSplitter {
public:
    explicit TagSplitter(std::string_view bytes) : m_bytes(bytes) {}

    std::optional<WrittenTag> split() {
        std::size_t lt = m_bytes.find('<');
        if (lt == std::string_view::npos || lt + 1 >= m_bytes.size()) return std::nullopt;
        m_at = lt + 1;
        char first = m_bytes[m_at];
        if (first == '/' || first == '!' || first == '?') return std::nullopt;
        WrittenTag tag;
        tag.name = name();
        if (tag.name.empty()) return std::nullopt;
        // Taken only now that name() has moved m_at past the name.
        tag.head = m_bytes.substr(0, m_at);
        for (;;) {
            std::size_t blanks_begin = m_at;
            skip_blanks();
            if (m_at >= m_bytes.size()) return std::nullopt;
            char c = m_bytes[m_at];
            if (c == '>' || c == '/') {
                // Starts at the blanks just skipped and runs to the end of the bytes, so head,
                // attributes and close put together give the input back unchanged.
                tag.close = m_bytes.substr(blanks_begin);
                return tag;
            }
            std::optional<WrittenAttribute> attribute = this->attribute(blanks_begin);
            if (!attribute) return std::nullopt;
            tag.attributes.push_back(*attribute);
        }
    }

private:
    std::string_view name() {
        std::size_t begin = m_at;
        while (m_at < m_bytes.size() && !ends_name(m_bytes[m_at])) ++m_at;
        return m_bytes.substr(begin, m_at - begin);
    }

    void skip_blanks() {
        while (m_at < m_bytes.size() && is_blank(m_bytes[m_at])) ++m_at;
    }

    std::optional<WrittenAttribute> attribute(std::size_t blanks_begin) {
        WrittenAttribute attribute;
        attribute.blanks = m_bytes.substr(blanks_begin, m_at - blanks_begin);
        std::size_t text_begin = m_at;
        attribute.name = name();
        if (attribute.name.empty()) return std::nullopt;
        skip_blanks();
        if (m_at >= m_bytes.size() || m_bytes[m_at] != '=') return std::nullopt;
        ++m_at;
        skip_blanks();
        if (m_at >= m_bytes.size()) return std::nullopt;
        char quote = m_bytes[m_at];
        if (quote != '"' && quote != '\'') return std::nullopt;
        // Looks for the same quote character that opened the value, so the other quote, "/" or ">"
        // inside it does not end it.
        std::size_t close = m_bytes.find(quote, m_at + 1);
        if (close == std::string_view::npos) return std::nullopt;
        attribute.value = m_bytes.substr(m_at + 1, close - m_at - 1);
        m_at = close + 1;
        // Includes blanks around "=" and the quotes, and the merge compares this text: x="1" and
        // x='1' count as different although their values are equal.
        attribute.text = m_bytes.substr(text_begin, m_at - text_begin);
        return attribute;
    }

    std::string_view m_bytes;
    std::size_t m_at = 0;
};

// The pointer leads into the tag's own vector, so it holds only while that tag lives and its
// attributes are not changed; null when the name is missing.
const WrittenAttribute* find(const WrittenTag& tag, std::string_view name) {
    for (const WrittenAttribute& a : tag.attributes) {
        if (a.name == name) return &a;
    }
    return nullptr;
}

// One attribute of the result: the blanks before it and its text.
struct Written {
    std::string_view name;
    std::string_view blanks;
    std::string_view text;
};

// The three-way merge of the attribute lists.
class AttributeMerge {
public:
    AttributeMerge(const WrittenTag& base, const WrittenTag& ours, const WrittenTag& theirs)
        : m_base(base), m_ours(ours), m_theirs(theirs) {}

    // Ours' pass must come first, because place_after() looks up positions among the attributes it
    // has put in the result. After false the result is incomplete, so text() is for use only after
    // true.
    bool merge() {
        for (const WrittenAttribute& o : m_ours.attributes) {
            if (!take_ours_attribute(o)) return false;
        }
        for (std::size_t i = 0; i < m_theirs.attributes.size(); ++i) {
            if (!take_theirs_attribute(i)) return false;
        }
        return true;
    }

    std::string text() const {
        std::string tag(m_ours.head);
        for (const Written& w : m_result) {
            tag.append(w.blanks);
            tag.append(w.text);
        }
        // Ours' close stands if ours changed it, even when theirs did too; otherwise theirs' is
        // used. With ">" in base and ours and "/>" in theirs, the result ends in "/>".
        bool ours_closed_as_base = m_ours.close == m_base.close;
        tag.append(ours_closed_as_base ? m_theirs.close : m_ours.close);
        return tag;
    }

private:
    // An attribute ours holds.
    bool take_ours_attribute(const WrittenAttribute& o) {
        const WrittenAttribute* b = find(m_base, o.name);
        const WrittenAttribute* t = find(m_theirs, o.name);
        if (b != nullptr && t == nullptr) {
            // True without adding to the result is what drops the attribute.
            return o.text == b->text;  // theirs removed it: only if ours left it alone
        }
        if (t == nullptr) {
            m_result.push_back(Written{o.name, o.blanks, o.text});  // ours added it
            return true;
        }
        std::string_view base_text = b != nullptr ? b->text : std::string_view();
        // With x="1" in base and ours and x="2" in theirs, x="2" is written. With x="3" in ours
        // instead, no condition holds and the merge fails below.
        if (b == nullptr || o.text == base_text || t->text == base_text || o.text == t->text) {
            bool ours_kept = b != nullptr && o.text == base_text;
            // The blanks are ours' even when the text is theirs, so ours' line breaks and
            // indentation survive.
            m_result.push_back(Written{o.name, o.blanks, ours_kept ? t->text : o.text});
            // Both added one attribute: only alike.
            return b != nullptr || o.text == t->text;
        }
        return false;
    }

    // An attribute theirs holds and ours does not.
    bool take_theirs_attribute(std::size_t i) {
        const WrittenAttribute& t = m_theirs.attributes[i];
        // Attributes both sides hold were settled in ours' pass; adding them here would write them
        // twice.
        if (find(m_ours, t.name) != nullptr) return true;
        const WrittenAttribute* b = find(m_base, t.name);
        if (b != nullptr) return t.text == b->text;  // ours removed it: only if theirs left it
        m_result.insert(m_result.begin() + static_cast<long>(place_after(i)),
                        Written{t.name, t.blanks, t.text});
        return true;
    }

    // Where an attribute theirs added goes: after the one before it in theirs.
    std::size_t place_after(std::size_t i) const {
        // First in theirs means first in the result, ahead of ours' attributes.
        if (i == 0) return 0;
        std::string_view before = m_theirs.attributes[i - 1].name;
        for (std::size_t k = 0; k < m_result.size(); ++k) {
            // Theirs is walked in order, so an added predecessor is already in place: ours a, d
            // and theirs a, b, c with b and c new give a, b, c, d.
            if (m_result[k].name == before) return k + 1;
        }
        // The predecessor is absent because ours removed it, so the attribute goes last.
        return m_result.size();
    }

    const WrittenTag& m_base;
    const WrittenTag& m_ours;
    const WrittenTag& m_theirs;
    std::vector<Written> m_result;
};

}  // namespace

std::optional<WrittenTag> split_start_tag(std::string_view bytes) {
    return TagSplitter(bytes).split();
}

std::string_view start_tag_name(std::string_view bytes) {
    std::optional<WrittenTag> tag = split_start_tag(bytes);
    return tag ? tag->name : std::string_view();
}

std::optional<std::string_view> attribute_value(std::string_view tag_bytes, std::string_view name) {
    std::optional<WrittenTag> tag = split_start_tag(tag_bytes);
    if (!tag) return std::nullopt;
    const WrittenAttribute* a = find(*tag, name);
    if (a == nullptr) return std::nullopt;
    // Points into tag_bytes, not into the local split, so it stays valid after the return.
    return a->value;
}

std::optional<std::string> merge_start_tags(std::string_view base, std::string_view ours,
                                            std::string_view theirs) {
    std::optional<WrittenTag> b = split_start_tag(base), o = split_start_tag(ours),
                              t = split_start_tag(theirs);
    if (!b || !o || !t || b->name != o->name || b->name != t->name) return std::nullopt;
    AttributeMerge merge(*b, *o, *t);
    if (!merge.merge()) return std::nullopt;
    return merge.text();
}
