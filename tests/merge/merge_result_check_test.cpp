// SPDX-License-Identifier: MIT
// The read-back of a clean result in two halves must tell exactly what
// reading it whole tells, wherever the result was cut and whatever it holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "merge_documents.h"
#include "merge_input.h"
#include "result_check.h"

namespace {

MergeInput read(const std::string& bytes) {
    MergeInput input;
    InputStatus status = parse_merge_input(bytes, input);
    EXPECT_EQ(status.kind, InputStatus::Kind::ok) << status.message << "\n" << bytes;
    return input;
}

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
    MergeInput ours = read(text), base = read(text), theirs = read(text);
    MergeInputs inputs{ours, base, theirs};
    MergeOutcome outcome = merge_documents(inputs, MergeOptions());
    ASSERT_EQ(outcome.result, text);
    for (const Damage& damage : kDamages) {
        std::string result = outcome.result;
        std::size_t at = result.find('<', static_cast<std::size_t>(result.size() * damage.from));
        result.insert(at, damage.bytes);
        EXPECT_EQ(result_well_formed(result, outcome.pieces, inputs, 0), is_well_formed(result))
            << damage.bytes << " at " << damage.from;
    }
}

// An element wrapped around the cut in the result, not in ours: the halves
// read malformed, the whole result well-formed, and the whole decides.
TEST(MergeResultCheck, AnElementOursLacksAroundTheCutIsReadWhole) {
    std::string text = document();
    MergeInput ours = read(text), base = read(text), theirs = read(text);
    MergeInputs inputs{ours, base, theirs};
    MergeOutcome outcome = merge_documents(inputs, MergeOptions());
    std::string result = outcome.result;
    result.insert(result.find("<item n=\"1\""), "<wrap>");
    result.insert(result.find("</list>"), "</wrap>");
    ASSERT_TRUE(is_well_formed(result));
    EXPECT_TRUE(result_well_formed(result, outcome.pieces, inputs, 0));
}

}  // namespace
