// SPDX-License-Identifier: MIT
// The merge's algebra on generated documents and random edits: a side that
// changed nothing gives the other side back byte for byte, both sides alike
// give that side, edits in disjoint subtrees are both kept, and every clean
// result is a well-formed document.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "merge_documents.h"
#include "merge_input.h"
#include "parsed_input.h"

namespace {

// One element of a generated document.
struct Node {
    std::string name;
    // Name and value in written order. Values go out unescaped, and a name may occur only once for
    // the document to parse.
    std::vector<std::pair<std::string, std::string>> attributes;
    std::string text;     // character data before the children
    std::string comment;  // a comment before the children, when not empty
    std::vector<Node> children;
};

// Already escaped, and free of "<", double quotes and "--", so each word can stand unchanged in
// text, in a quoted attribute value or in a comment.
const char* const kWords[] = {"alpha", "beta", "gamma", "x &amp; y", "&#65;", "long text\nlines"};

std::string word(std::mt19937& rng) { return kWords[rng() % (sizeof kWords / sizeof kWords[0])]; }

// Draws a random element with up to three children, each one level shallower; depth 0 gives a
// leaf, which ends the recursion. The draws come straight from the generator in a fixed order, so
// adding or moving one changes every document after it.
Node element(std::mt19937& rng, int depth) {
    Node node;
    // Only four names, ea to ed, so siblings often share one and the merge cannot tell them apart
    // by name alone.
    node.name = std::string("e") + static_cast<char>('a' + rng() % 4);
    if (rng() % 2) node.attributes.push_back({"id", std::to_string(rng() % 100)});
    if (rng() % 3 == 0) node.attributes.push_back({"k", word(rng)});
    if (rng() % 2) node.text = word(rng);
    if (rng() % 5 == 0) node.comment = " " + word(rng) + " ";
    if (depth > 0) {
        std::size_t children = rng() % 4;
        for (std::size_t i = 0; i < children; ++i) node.children.push_back(element(rng, depth - 1));
    }
    return node;
}

// Writes the element and a line end after it. With text alone the end tag stays on the same line;
// with children each goes on its own line, indented by two more spaces, as in "<ea>beta", "
// <eb/>", "</ea>". The same tree gives the same bytes, which the exact comparisons below rely on.
void write(const Node& node, int indent, std::string& out) {
    out.append(static_cast<std::size_t>(indent) * 2, ' ');
    out += "<" + node.name;
    for (const auto& a : node.attributes) out += " " + a.first + "=\"" + a.second + "\"";
    if (node.children.empty() && node.text.empty() && node.comment.empty()) {
        out += "/>\n";
        return;
    }
    out += ">";
    if (!node.comment.empty()) out += "<!--" + node.comment + "-->";
    out += node.text;
    if (!node.children.empty()) {
        out += "\n";
        for (const Node& child : node.children) write(child, indent + 1, out);
        out.append(static_cast<std::size_t>(indent) * 2, ' ');
    }
    out += "</" + node.name + ">\n";
}

std::string document(const Node& root) {
    std::string out = "<?xml version=\"1.0\"?>\n";
    write(root, 0, out);
    return out;
}

// Every element of the tree, in document order.
void collect(Node& node, std::vector<Node*>& all) {
    // The pointers lead into the children vectors, so they hold only until one of those vectors
    // changes.
    all.push_back(&node);
    for (Node& child : node.children) collect(child, all);
}

// One random edit somewhere in `node`'s subtree.
void edit(Node& node, std::mt19937& rng) {
    std::vector<Node*> all;
    collect(node, all);
    // The node itself may be picked as well as any descendant. Only this one pointer is used
    // afterwards, so changing the target's children does no harm to the stale rest.
    Node& target = *all[rng() % all.size()];
    switch (rng() % 6) {
        case 0:
            target.text = word(rng) + " edited";
            break;
        case 1: {
            std::string name = "n" + std::to_string(rng() % 1000);
            bool held = false;
            // A second attribute of the same name would make the document malformed, so a name
            // already held leaves the element as it was.
            for (const auto& a : target.attributes) held = held || a.first == name;
            if (!held) target.attributes.push_back({name, std::to_string(rng() % 1000)});
            break;
        }
        case 2:
            // Where there is no attribute to change, text is added instead; the removal of a child
            // below falls back on a comment in the same way.
            if (!target.attributes.empty()) {
                target.attributes[0].second = "changed" + std::to_string(rng() % 1000);
            } else {
                target.text += " more";
            }
            break;
        case 3:
            target.children.push_back(element(rng, 1));
            break;
        case 4:
            if (!target.children.empty()) {
                target.children.erase(target.children.begin() +
                                      static_cast<long>(rng() % target.children.size()));
            } else {
                target.comment = " new comment ";
            }
            break;
        default:
            target.children.insert(target.children.begin(), element(rng, 0));
            break;
    }
}

MergeOutcome merge(const std::string& ours, const std::string& base, const std::string& theirs) {
    // A document that does not parse fails the test here, so each merge checks the generator's
    // output too.
    MergeInput o = parsed_input(ours), b = parsed_input(base), t = parsed_input(theirs);
    return merge_documents(MergeInputs{o, b, t}, MergeOptions());
}

// A root with several children, so that disjoint subtrees exist.
Node base_tree(std::mt19937& rng) {
    // The root gets at most three children here and is filled up to three, so the choice of two
    // different children below always has a valid range.
    Node root = element(rng, 3);
    root.name = "root";
    while (root.children.size() < 3) root.children.push_back(element(rng, 2));
    return root;
}

const unsigned kRounds = 300;

TEST(MergeAlgebra, ASideThatChangedNothingGivesTheOtherSideByteForByte) {
    // A fixed seed gives the same documents on each run, so a failing round can be repeated.
    std::mt19937 rng(1);
    for (unsigned round = 0; round < kRounds; ++round) {
        Node base = base_tree(rng), changed = base;
        // One to three edits, the number drawn once before the loop. An edit may change nothing or
        // undo another; the expectations hold even when x equals b.
        for (unsigned i = 0, n = 1 + rng() % 3; i < n; ++i) edit(changed, rng);
        std::string b = document(base), x = document(changed);
        MergeOutcome ours_changed = merge(x, b, b);
        EXPECT_EQ(ours_changed.conflicts, 0u);
        EXPECT_EQ(ours_changed.result, x) << "base:\n" << b;
        MergeOutcome theirs_changed = merge(b, b, x);
        EXPECT_EQ(theirs_changed.conflicts, 0u);
        EXPECT_EQ(theirs_changed.result, x) << "base:\n" << b;
        MergeOutcome both_alike = merge(x, b, x);
        EXPECT_EQ(both_alike.conflicts, 0u);
        EXPECT_EQ(both_alike.result, x) << "base:\n" << b;
    }
}

TEST(MergeAlgebra, EditsInDisjointSubtreesAreBothKept) {
    std::mt19937 rng(2);
    for (unsigned round = 0; round < kRounds; ++round) {
        Node base = base_tree(rng);
        // With three children, first is 0 or 1, and second lies after it: 1 or 2 when first is 0,
        // and 2 when first is 1.
        std::size_t first = rng() % (base.children.size() - 1);
        std::size_t second = first + 1 + rng() % (base.children.size() - first - 1);
        Node ours = base, theirs = base, both = base;
        unsigned seed = static_cast<unsigned>(rng());
        std::mt19937 ours_rng(seed), theirs_rng(seed + 1);
        // The edit stays within this child and never touches the root's own list of children, so
        // both indices name the same subtrees in all four copies.
        edit(ours.children[first], ours_rng);
        edit(theirs.children[second], theirs_rng);
        // The expected document is put together from the two edited subtrees without the merge,
        // then written by the same writer, so the results can be compared byte for byte.
        both.children[first] = ours.children[first];
        both.children[second] = theirs.children[second];
        MergeOutcome outcome = merge(document(ours), document(base), document(theirs));
        EXPECT_EQ(outcome.conflicts, 0u) << outcome.result;
        EXPECT_EQ(outcome.result, document(both)) << "base:\n" << document(base);
    }
}

TEST(MergeAlgebra, EveryCleanResultIsWellFormed) {
    std::mt19937 rng(3);
    // Counts the rounds that reach the check: conflicts are skipped, and without the count a merge
    // that always conflicted would pass.
    unsigned clean = 0;
    for (unsigned round = 0; round < kRounds; ++round) {
        Node base = base_tree(rng), ours = base, theirs = base;
        // Both sides may edit anywhere, the root included, so changes can overlap and no exact
        // result is known in advance; only well-formedness is checked.
        for (unsigned i = 0, n = 1 + rng() % 3; i < n; ++i) edit(ours, rng);
        for (unsigned i = 0, n = 1 + rng() % 3; i < n; ++i) edit(theirs, rng);
        MergeOutcome outcome = merge(document(ours), document(base), document(theirs));
        if (outcome.conflicts != 0) continue;
        ++clean;
        EXPECT_TRUE(is_well_formed(outcome.result)) << outcome.result;
    }
    // Random edits of small trees meet often, but most merges must still be clean.
    EXPECT_GT(clean, kRounds / 4);
}

}  // namespace
