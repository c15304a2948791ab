// SPDX-License-Identifier: MIT
// The read-back of a clean result in parts, stretches of ours skipped, must
// tell exactly what reading it whole tells, wherever the result was cut and
// whatever it holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "merge_documents.h"
#include "merge_input.h"
#include "parsed_input.h"
#include "result_check.h"

namespace {

// A document with a declared entity, nested elements, comments, CDATA and
// processing instructions all through it.
std::string document() {
    std::string text =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE list [<!ENTITY co \"Acme\">]>\n<list a=\"1\">\n";
    for (int i = 0; i < 40; ++i) {
        text += "  <item n=\"" + std::to_string(i) + "\"><name>&co; " + std::to_string(i) +
                "</name><!-- c --><![CDATA[<raw>]]><?pi x?></item>\n";
    }
    return text + "</list>\n";
}

// Stretches of ours this long at least are skipped: a few items of document().
const std::size_t kShortSkip = 200;

// Bytes put into the result before the "<" found from a fraction of its length on.
struct Damage {
    double from;
    const char* bytes;
};

const Damage kDamages[] = {
    {0.5, ""},          {0.5, "<x>"},        {0.2, "</item>"}, {0.5, "]]>"},
    {0.5, "&bogus;"},   {0.5, "&co;"},       {0.5, "<!--"},    {0.5, "<?pi"},
    {0.5, "<![CDATA["}, {0.5, "<a b=\"<\""}, {0.9, "<x>"},     {0.1, "</list>"},
    {0.3, "<wrap>"},    {0.5, "&#0;"},       {0.5, "\"/>"},    {0.5, "<item></item>"},
};

TEST(MergeResultCheck, HalvesTellWhatTheWholeTells) {
    std::string text = document();
    MergeInput ours = parsed_input(text), base = parsed_input(text), theirs = parsed_input(text);
    MergeInputs inputs{ours, base, theirs};
    MergeOutcome outcome = merge_documents(inputs, MergeOptions());
    ASSERT_EQ(outcome.result, text);
    for (const Damage& damage : kDamages) {
        std::string result = outcome.result;
        std::size_t at = result.find('<', static_cast<std::size_t>(result.size() * damage.from));
        result.insert(at, damage.bytes);
        EXPECT_EQ(result_well_formed(result, outcome.pieces, inputs, 0, kShortSkip),
                  is_well_formed(result))
            << damage.bytes << " at " << damage.from;
    }
}

// An element wrapped around the cut in the result, not in ours: the halves
// read malformed, the whole result well-formed, and the whole decides.
TEST(MergeResultCheck, AnElementOursLacksAroundTheCutIsReadWhole) {
    std::string text = document();
    MergeInput ours = parsed_input(text), base = parsed_input(text), theirs = parsed_input(text);
    MergeInputs inputs{ours, base, theirs};
    MergeOutcome outcome = merge_documents(inputs, MergeOptions());
    std::string result = outcome.result;
    result.insert(result.find("<item n=\"1\""), "<wrap>");
    result.insert(result.find("</list>"), "</wrap>");
    ASSERT_TRUE(is_well_formed(result));
    EXPECT_TRUE(result_well_formed(result, outcome.pieces, inputs, 0, kShortSkip));
}

// `text` with the first `from` replaced by `to`.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.find(from), from.size(), to);
}

// Bytes written over those of the result from the first `at` on.
struct Overwrite {
    const char* at;
    const char* bytes;
};

// Theirs' changes (twelve, twenty-seven) and the end tags after them are in
// regions read again; ours' change (five) is in a stretch of ours' bytes.
const Overwrite kOverwrites[] = {
    {"twelve", "<x>"},
    {"twelve", "<!--"},
    {"twelve", "&bogus;"},
    {"twelve", "&co;"},
    {"twelve", "<![CDATA["},
    {"twenty-seven", "<?pi"},
    {"twenty-seven", "<a b=\"<\""},
    {"twenty-seven", "]]>"},
    {"</item>\n  <item n=\"13\"", "<item> "},   // the region ends with one more open
    {"</item>\n  <item n=\"13\"", "       "},   // with one fewer
    {"</item>\n  <item n=\"28\"", "<!-- c "},   // inside a comment
    {"</item>\n  <item n=\"28\"", "<x y=\"1"},  // inside a tag
    {"five", "<x>"},
    {"five", "    "},
};

// Every region read again between the stretches skipped must tell what the
// whole result tells, wherever it is damaged.
TEST(MergeResultCheck, RegionsBetweenSkippedStretchesTellWhatTheWholeTells) {
    std::string text = document();
    MergeInput base = parsed_input(text);
    MergeInput ours = parsed_input(replaced(text, "&co; 5<", "&co; five<"));
    MergeInput theirs = parsed_input(
        replaced(replaced(text, "&co; 12<", "&co; twelve<"), "&co; 27<", "&co; twenty-seven<"));
    MergeInputs inputs{ours, base, theirs};
    MergeOutcome outcome = merge_documents(inputs, MergeOptions());
    ASSERT_EQ(outcome.conflicts, 0u);
    EXPECT_TRUE(result_well_formed(outcome.result, outcome.pieces, inputs, 0, kShortSkip));
    for (const Overwrite& overwrite : kOverwrites) {
        std::string result = outcome.result, bytes = overwrite.bytes;
        result.replace(result.find(overwrite.at), bytes.size(), bytes);
        EXPECT_EQ(result_well_formed(result, outcome.pieces, inputs, 0, kShortSkip),
                  is_well_formed(result))
            << bytes << " over " << overwrite.at;
    }
}

}  // namespace
