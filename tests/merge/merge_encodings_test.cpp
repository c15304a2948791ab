// SPDX-License-Identifier: MIT
// Merges of inputs in different encodings, run as the program runs them:
// the report's offsets lie in each input's own bytes (the same regions as
// the merge of the documents all in UTF-8), EBCDIC inputs merge in their
// line ends, and an OURS that cannot be merged exactly is left untouched.
#include <dvexpxml_test/scratch_dir.h>
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

#include "../events/iconv_text.h"
#include "merge_command_line.h"
#include "merge_run.h"

namespace {

using dvexpxml_test::ScratchDir;

// One report line: how it was settled, and [begin, end) and line in each input.
struct Region {
    std::string settled;
    std::uint64_t at[3][3] = {};  // ours, base, theirs: begin, end, line
};

std::vector<Region> parsed_report(const std::string& report) {
    std::vector<Region> regions;
    std::size_t from = 0;
    for (std::size_t end; (end = report.find('\n', from)) != std::string::npos; from = end + 1) {
        Region r;
        char settled[32] = {};
        std::uint64_t(&a)[3][3] = r.at;
        int read =
            std::sscanf(report.substr(from, end - from).c_str(),
                        "{\"settled\":\"%31[a-z-]\",\"ours\":{\"begin\":%" SCNu64
                        ",\"end\":%" SCNu64 ",\"line\":%" SCNu64 "},\"base\":{\"begin\":%" SCNu64
                        ",\"end\":%" SCNu64 ",\"line\":%" SCNu64 "},\"theirs\":{\"begin\":%" SCNu64
                        ",\"end\":%" SCNu64 ",\"line\":%" SCNu64 "}}",
                        settled, &a[0][0], &a[0][1], &a[0][2], &a[1][0], &a[1][1], &a[1][2],
                        &a[2][0], &a[2][1], &a[2][2]);
        EXPECT_EQ(read, 10) << report.substr(from, end - from);
        r.settled = settled;
        regions.push_back(r);
    }
    return regions;
}

// What one run gave.
struct MergeRun {
    int status = 0;
    std::string ours;    // OURS afterwards
    std::string report;  // the jsonl report
    std::string errors;  // what it said
};

// Runs xmlevmerge on the three documents (in a scratch directory), writing
// the result over OURS.
MergeRun run(const std::string& ours, const std::string& base, const std::string& theirs) {
    ScratchDir dir("xmlevmerge-encodings");
    dir.write_file("ours.xml", ours);
    dir.write_file("base.xml", base);
    dir.write_file("theirs.xml", theirs);
    const std::string report = "--report=" + dir.at("report.jsonl");
    const std::string paths[] = {dir.at("ours.xml"), dir.at("base.xml"), dir.at("theirs.xml")};
    const char* argv[] = {"xmlevmerge",    "-q",           "-Lours",         "-Lbase",
                          "-Ltheirs",      report.c_str(), paths[0].c_str(), paths[1].c_str(),
                          paths[2].c_str()};
    MergeCommandLine line = parse_merge_command_line(9, argv);
    EXPECT_EQ(line.action, MergeCommandLine::Action::run);
    MergeRun result;
    std::FILE* errors = std::tmpfile();
    result.status = run_merge(line, errors);
    std::rewind(errors);
    for (int c; (c = std::fgetc(errors)) != EOF;) result.errors.push_back(static_cast<char>(c));
    std::fclose(errors);
    result.ours = dvexpxml_test::file_bytes(paths[0]);
    result.report = dvexpxml_test::file_bytes(dir.at("report.jsonl"));
    return result;
}

std::string converted(const std::string& utf8, const char* to) {
    std::string out;
    EXPECT_TRUE(iconv_convert(utf8, "UTF-8", to, out)) << to;
    return out;
}

// One encoding theirs is written in for the report case.
struct TheirsForm {
    const char* declared;  // the name its declaration gives
    const char* iconv;     // what iconv writes it as
    const char* mark;      // its byte-order mark
    const char* word;      // characters of several lengths it holds, in UTF-8
};

// Lines that keep changes apart, so that each is merged on its own.
const char kApart[] = "  <f>1</f>\n  <f>2</f>\n  <f>3</f>\n";

// A document whose declaration names `encoding`, `word` in its first text:
// ours and theirs each change one element and conflict in a third.
std::string document(const std::string& encoding, const std::string& word, const std::string& a,
                     const std::string& b, const std::string& c) {
    return "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>\n<r>\n  <t>" + word +
           "</t>\n  <a k=\"1\">" + a + "</a>\n" + kApart + "  <b>" + b + "</b>\n" + kApart +
           "  <c>\n    " + c + "\n  </c>\n</r>\n";
}

std::string ours_of(const std::string& encoding, const std::string& word) {
    return document(encoding, word, word + "!", "x", "ours " + word);
}
std::string base_of(const std::string& encoding, const std::string& word) {
    return document(encoding, word, "a", "x", "base");
}
std::string theirs_of(const std::string& encoding, const std::string& word) {
    return document(encoding, word, "a", word, "theirs");
}

// Characters of one to four bytes in UTF-8.
const char kEveryLength[] = "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80";

class ReportOffsets : public testing::TestWithParam<TheirsForm> {};

// Ours in UTF-8 with a byte-order mark, base in UTF-16LE, theirs as the
// parameter says: every region the report names, read from each input's
// own bytes, is the region the report of the same merge all in UTF-8 names,
// on the same line.
TEST_P(ReportOffsets, AreInEachInputsOwnBytes) {
    const TheirsForm& form = GetParam();
    const std::string word = form.word;
    const std::string ours = ours_of("UTF-8", word), base = base_of("UTF-8", word),
                      theirs = theirs_of("UTF-8", word);
    MergeRun in_utf8 = run(ours, base, theirs);
    ASSERT_EQ(in_utf8.status, 1) << in_utf8.errors;

    const std::string own[3] = {"\xEF\xBB\xBF" + ours,
                                "\xFF\xFE" + converted(base_of("UTF-16", word), "UTF-16LE"),
                                form.mark + converted(theirs_of(form.declared, word), form.iconv)};
    const char* own_encoding[3] = {"UTF-8", "UTF-16LE", form.iconv};
    const std::string* utf8[3] = {&ours, &base, &theirs};
    MergeRun mixed = run(own[0], own[1], own[2]);
    ASSERT_EQ(mixed.status, in_utf8.status) << mixed.errors;
    EXPECT_EQ(mixed.ours, "\xEF\xBB\xBF" + in_utf8.ours);

    std::vector<Region> expected = parsed_report(in_utf8.report);
    std::vector<Region> got = parsed_report(mixed.report);
    ASSERT_EQ(got.size(), expected.size()) << mixed.report;
    ASSERT_GE(got.size(), 3u) << in_utf8.report;
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].settled, expected[i].settled);
        for (int k = 0; k < 3; ++k) {
            const std::uint64_t* g = got[i].at[k];
            const std::uint64_t* e = expected[i].at[k];
            ASSERT_LE(g[0], g[1]);
            ASSERT_LE(g[1], own[k].size());
            std::string read;
            ASSERT_TRUE(
                iconv_convert(own[k].substr(g[0], g[1] - g[0]), own_encoding[k], "UTF-8", read))
                << "region " << i << " input " << k;
            EXPECT_EQ(read, utf8[k]->substr(e[0], e[1] - e[0])) << "region " << i << " input " << k;
            EXPECT_EQ(g[2], e[2]) << "region " << i << " input " << k;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Theirs, ReportOffsets,
    testing::Values(TheirsForm{"UTF-8", "UTF-8", "", kEveryLength},
                    TheirsForm{"ISO-8859-1", "ISO-8859-1", "", "caf\xC3\xA9 \xC3\xBC"},
                    TheirsForm{"UTF-16", "UTF-16LE", "\xFF\xFE", kEveryLength},
                    TheirsForm{"UTF-16", "UTF-16BE", "\xFE\xFF", kEveryLength},
                    // Found from "<" in its first four bytes.
                    TheirsForm{"UTF-32", "UTF-32LE", "", kEveryLength},
                    TheirsForm{"windows-1252", "WINDOWS-1252", "", "caf\xC3\xA9 \xE2\x82\xAC"},
                    // Kanji in two bytes, a half-width katakana in one.
                    TheirsForm{"Shift_JIS", "SHIFT_JIS", "",
                               "\xE6\x97\xA5\xE6\x9C\xAC \xEF\xBD\xB1"},
                    TheirsForm{"IBM037", "IBM037", "", "caf\xC3\xA9 \xC3\xBC"}),
    [](const testing::TestParamInfo<TheirsForm>& info) {
        std::string name = info.param.iconv;
        for (char& c : name)
            if (c == '-') c = '_';
        return name;
    });

// A region that opens the documents begins at 0 in each, before its
// byte-order mark, as the first event's bytes do in inputs merged as they are.
TEST(ReportOffsetsAtTheStart, TakeTheByteOrderMarkIn) {
    const std::string ours = "<r a=\"1\">\n<x/>\n</r>\n", base = "<r>\n<x/>\n</r>\n",
                      theirs = "<r b=\"2\">\n<x/>\n</r>\n";
    MergeRun in_utf8 = run(ours, base, theirs);
    const std::string own[3] = {"\xEF\xBB\xBF" + ours, base,
                                "\xFF\xFE" + converted(theirs, "UTF-16LE")};
    MergeRun mixed = run(own[0], own[1], own[2]);
    ASSERT_EQ(mixed.status, 0) << mixed.errors;
    EXPECT_EQ(mixed.ours, "\xEF\xBB\xBF" + in_utf8.ours);
    std::vector<Region> expected = parsed_report(in_utf8.report);
    std::vector<Region> got = parsed_report(mixed.report);
    ASSERT_EQ(got.size(), expected.size());
    ASSERT_FALSE(got.empty());
    ASSERT_EQ(expected[0].at[0][0], 0u);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(got[0].at[k][0], 0u) << k;
    EXPECT_EQ(got[0].at[0][1], 3 + expected[0].at[0][1]);
    EXPECT_EQ(got[0].at[1][1], expected[0].at[1][1]);
    EXPECT_EQ(got[0].at[2][1], 2 + 2 * expected[0].at[2][1]);
}

// An EBCDIC OURS that ends its lines both with NL and with LF cannot be
// merged exactly (its UTF-8 form has one line feed for both): the merge is
// refused and OURS keeps every byte.
TEST(EbcdicOurs, EndingLinesBothWaysIsRefusedAndLeftUntouched) {
    const std::string text = "<?xml version=\"1.0\" encoding=\"IBM037\"?>\n<r>\n  <a>x</a>\n</r>\n";
    std::string lf = converted(text, "IBM037");  // iconv writes LF as 0x25
    std::string nl = lf;
    for (char& c : nl)
        if (c == '\x25') c = '\x15';
    std::string mixed = nl;
    mixed[mixed.rfind('\x15')] = '\x25';
    std::string theirs = converted("<?xml version=\"1.0\"?>\n<r>\n  <a>y</a>\n</r>\n", "UTF-8");

    MergeRun refused = run(mixed, nl, theirs);
    EXPECT_EQ(refused.status, kMergeTrouble);
    EXPECT_EQ(refused.ours, mixed);
    EXPECT_NE(refused.errors.find("both with EBCDIC NL and with LF"), std::string::npos)
        << refused.errors;

    // One way throughout, either way, is merged and kept.
    for (const std::string* ours : {&lf, &nl}) {
        MergeRun merged = run(*ours, *ours, theirs);
        EXPECT_EQ(merged.status, 0) << merged.errors;
        std::string expected = *ours;
        expected.replace(expected.find(converted(">x<", "IBM037")), 3, converted(">y<", "IBM037"));
        EXPECT_EQ(merged.ours, expected);
    }
}

}  // namespace
