// SPDX-License-Identifier: MIT
// Random edits of generated documents: xmlevdiff's jsonl changes, applied by
// this test's own code to the first document's event stream (as xmlevents
// prints it), give the second document's stream, and they change no more
// events than the edits did.
#include <dvexpxml_tools/output_buffer.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "diff_command_line.h"
#include "diff_run.h"
#include "json_reader.h"
#include "tool_process.h"

namespace {

// One element of a generated document, with what it holds.
struct Node {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::string text;  // character data before the children
    std::string kind;  // "element", "comment", "cdata", "pi"
    std::vector<Node> children;
};

const char* const kWords[] = {"alpha",     "beta",  "gamma",         "delta",
                              "x &amp; y", "&#65;", "long text here"};

std::string word(std::mt19937& rng) { return kWords[rng() % (sizeof kWords / sizeof kWords[0])]; }

Node leaf(std::mt19937& rng) {
    Node node;
    switch (rng() % 6) {
        case 0:
            node.kind = "comment";
            node.text = " " + word(rng) + " ";
            break;
        case 1:
            node.kind = "cdata";
            node.text = word(rng) + " <b>";
            break;
        case 2:
            node.kind = "pi";
            node.name = "app";
            node.text = word(rng);
            break;
        default:
            node.kind = "element";
            node.name = std::string("e") + static_cast<char>('a' + rng() % 4);
            if (rng() % 2) node.attributes.push_back({"id", std::to_string(rng() % 100)});
            if (rng() % 3 == 0) node.attributes.push_back({"k", word(rng)});
            if (rng() % 2) node.text = word(rng);
            break;
    }
    return node;
}

Node tree(std::mt19937& rng, int depth) {
    Node node;
    node.kind = "element";
    node.name = "n" + std::to_string(depth);
    if (rng() % 2) node.attributes.push_back({"id", std::to_string(rng() % 100)});
    if (rng() % 2) node.text = word(rng);
    int children = depth == 0 ? 0 : static_cast<int>(rng() % 5);
    for (int i = 0; i < children; ++i)
        node.children.push_back(rng() % 3 ? tree(rng, depth - 1) : leaf(rng));
    return node;
}

// No whitespace between tags: the text xmlevents prints (trimmed) is then the
// text xmlevdiff compares (as written).
void write(const Node& node, std::string& out) {
    if (node.kind == "comment") {
        out += "<!--" + node.text + "-->";
    } else if (node.kind == "cdata") {
        out += "<![CDATA[" + node.text + "]]>";
    } else if (node.kind == "pi") {
        out += "<?" + node.name + " " + node.text + "?>";
    } else {
        out += "<" + node.name;
        for (const auto& a : node.attributes) out += " " + a.first + "=\"" + a.second + "\"";
        out += ">" + node.text;
        for (const Node& child : node.children) write(child, out);
        out += "</" + node.name + ">";
    }
}

// Events of a node as xmlevents gives them (an upper bound: empty texts give none).
std::size_t events_of(const Node& node) {
    if (node.kind != "element") return 1;
    std::size_t count = 2 + (node.text.empty() ? 0 : 1);
    for (const Node& child : node.children) count += events_of(child);
    return count;
}

// Every node of the tree but the root, in document order.
void collect(Node& node, std::vector<Node*>& into) {
    for (Node& child : node.children) {
        into.push_back(&child);
        collect(child, into);
    }
}

// Two children of a node that has several trade places; returns how many
// events that can change at most.
std::size_t swap_children(std::mt19937& rng, Node& root, std::vector<Node*>& nodes) {
    nodes.push_back(&root);
    std::vector<Node*> parents;
    for (Node* node : nodes) {
        if (node->children.size() >= 2) parents.push_back(node);
    }
    if (parents.empty()) return 0;
    Node& parent = *parents[rng() % parents.size()];
    std::size_t a = rng() % parent.children.size();
    std::size_t b = (a + 1 + rng() % (parent.children.size() - 1)) % parent.children.size();
    std::swap(parent.children[a], parent.children[b]);
    return 2 * (events_of(parent.children[a]) + events_of(parent.children[b]));
}

// One random edit; returns how many events it can change at most. With
// `reorders`, children may also trade places.
std::size_t edit(std::mt19937& rng, Node& root, bool reorders = false) {
    std::vector<Node*> nodes;
    collect(root, nodes);
    if (reorders && rng() % 2 == 0) return swap_children(rng, root, nodes);
    Node& target = nodes.empty() ? root : *nodes[rng() % nodes.size()];
    switch (rng() % 4) {
        case 0:  // a text changed: its event, or a new text next to the start tag
            target.text += "!";
            return 3;
        case 1:  // an attribute added, changed or removed: the start tag
            if (target.kind != "element") return edit(rng, root);
            if (target.attributes.empty() || rng() % 2) {
                target.attributes.push_back({"new" + std::to_string(rng()), word(rng)});
            } else {
                target.attributes.pop_back();
            }
            return 2;
        case 2: {  // a node inserted
            if (target.kind != "element") return edit(rng, root);
            Node inserted = rng() % 2 ? leaf(rng) : tree(rng, 1);
            std::size_t count = events_of(inserted);
            target.children.insert(
                target.children.begin() + static_cast<long>(rng() % (target.children.size() + 1)),
                inserted);
            return count;
        }
        default: {  // a node removed
            if (target.children.empty()) return edit(rng, root);
            std::size_t at = rng() % target.children.size();
            std::size_t count = events_of(target.children[at]);
            target.children.erase(target.children.begin() + static_cast<long>(at));
            return count;
        }
    }
}

JsonValue parsed(const std::string& line) {
    JsonValue value;
    std::string error;
    EXPECT_TRUE(parse_json(line, value, error)) << error << ": " << line;
    return value;
}

// The document's events from xmlevents --format=jsonl, each in canonical form.
std::vector<std::string> event_stream(const ScratchDir& dir, const std::string& file) {
    ToolRun run = run_xmlevents(dir.path(), {"--format=jsonl", file});
    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<std::string> events;
    for (const std::string& line : lines_of(run.out))
        events.push_back(canonical_json(parsed(line)));
    return events;
}

// xmlevdiff --format=jsonl OPTIONS old.xml new.xml, run in this process.
std::string jsonl_changes(const ScratchDir& dir, int& status,
                          const std::vector<std::string>& options = {},
                          const char* format = "--format=jsonl") {
    std::vector<std::string> args{"xmlevdiff", format};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(dir.at("old.xml"));
    args.push_back(dir.at("new.xml"));
    std::vector<const char*> argv;
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    argv.push_back(nullptr);
    DiffCommandLine line = parse_diff_command_line(static_cast<int>(args.size()), argv.data());
    std::string text;
    StringSink sink(text);
    OutputBuffer out(sink);
    status = run_comparison(line, out, stderr, false);
    out.flush();
    return text;
}

// Applies the changes to `events`, the last first so that indexes hold;
// counts the events changed.
std::size_t apply_changes(const std::string& changes, std::vector<std::string>& events) {
    std::vector<JsonValue> hunks;
    for (const std::string& line : lines_of(changes)) hunks.push_back(parsed(line));
    std::size_t changed = 0;
    for (auto hunk = hunks.rbegin(); hunk != hunks.rend(); ++hunk) {
        std::size_t at = std::stoul(hunk->member("file1")->member("index")->text);
        const std::vector<JsonValue>& removed = hunk->member("removed")->items;
        const std::vector<JsonValue>& added = hunk->member("added")->items;
        EXPECT_LE(at + removed.size(), events.size());
        if (at + removed.size() > events.size()) return changed;
        for (std::size_t k = 0; k < removed.size(); ++k) {
            EXPECT_EQ(events[at + k], canonical_json(removed[k]))
                << "removed event " << k << " at " << at;
        }
        std::vector<std::string> inserted;
        for (const JsonValue& event : added) inserted.push_back(canonical_json(event));
        events.erase(events.begin() + static_cast<long>(at),
                     events.begin() + static_cast<long>(at + removed.size()));
        events.insert(events.begin() + static_cast<long>(at), inserted.begin(), inserted.end());
        changed += removed.size() + added.size();
    }
    return changed;
}

// Sixty rounds of edits; each document opens with `padding` equal elements,
// so that a long common head is matched and left out as it is read.
void check_edits(std::uint32_t seed, int padding) {
    std::mt19937 rng(seed);
    ScratchDir dir;
    std::string head = "<doc>\n";
    for (int i = 0; i < padding; ++i) head += "<pad n=\"" + std::to_string(i % 7) + "\">x</pad>\n";
    const std::string tail = padding > 0 ? "</doc>\n" : "";
    if (padding == 0) head.clear();
    for (int round = 0; round < 60; ++round) {
        Node root = tree(rng, 4);
        std::string old_text;
        write(root, old_text);
        std::size_t most = 0;
        int edits = 1 + static_cast<int>(rng() % 5);
        for (int e = 0; e < edits; ++e) most += edit(rng, root);
        std::string new_text;
        write(root, new_text);
        old_text = head + old_text + tail;
        new_text = head + new_text + tail;
        dir.write_file("old.xml", old_text);
        dir.write_file("new.xml", new_text);

        int status = -1;
        std::string changes = jsonl_changes(dir, status);
        std::vector<std::string> events = event_stream(dir, dir.at("old.xml"));
        std::size_t changed = apply_changes(changes, events);
        ASSERT_EQ(events, event_stream(dir, dir.at("new.xml"))) << "round " << round << "\n"
                                                                << old_text << "\n"
                                                                << new_text;
        EXPECT_EQ(status, old_text == new_text || changes.empty() ? 0 : 1);
        EXPECT_LE(changed, most) << "round " << round;
    }
}

TEST(DiffEdits, JsonlChangesTurnTheFirstStreamIntoTheSecond) { check_edits(20261224, 0); }

TEST(DiffEdits, ChangesAfterALongEqualHeadCountItsEvents) { check_edits(20261225, 5000); }

// The same with elements matched by key and children of some compared as a
// set, and edits that reorder children: the changes, moves included, still
// turn the first stream into the second, and the status says whether
// anything but the order of a set's children changed.
TEST(DiffEdits, KeyedAndUnorderedChangesTurnTheFirstStreamIntoTheSecond) {
    const std::vector<std::vector<std::string>> option_sets = {
        {"--key=ea@id", "--key=eb@id", "--key=n1@id", "--key=n2@id"},
        {"--ignore-order=n2", "--ignore-order=n3", "--key=ea@id"},
        {"--ignore-order=n4", "--ignore-order=n1", "--key=n2@id", "--key=eb@k"},
        // sets in sets at every level, no keys: changed children paired by likeness
        {"--ignore-order=n4", "--ignore-order=n3", "--ignore-order=n2", "--ignore-order=n1"},
    };
    std::mt19937 rng(20261226);
    ScratchDir dir;
    int rounds_with_moves = 0;
    for (int round = 0; round < 120; ++round) {
        const std::vector<std::string>& options = option_sets[round % option_sets.size()];
        Node root = tree(rng, 4);
        std::string old_text;
        write(root, old_text);
        int edits = 1 + static_cast<int>(rng() % 5);
        for (int e = 0; e < edits; ++e) edit(rng, root, true);
        std::string new_text;
        write(root, new_text);
        dir.write_file("old.xml", old_text);
        dir.write_file("new.xml", new_text);

        int status = -1;
        std::string changes = jsonl_changes(dir, status, options);
        std::vector<std::string> events = event_stream(dir, dir.at("old.xml"));
        apply_changes(changes, events);
        ASSERT_EQ(events, event_stream(dir, dir.at("new.xml"))) << "round " << round << "\n"
                                                                << old_text << "\n"
                                                                << new_text;
        if (old_text == new_text) {
            EXPECT_EQ(status, 0);
        }
        if (options[0].rfind("--key", 0) == 0) {
            EXPECT_EQ(status, changes.empty() ? 0 : 1);
        }
        if (changes.find("\"moved\":") != std::string::npos) ++rounds_with_moves;
        // The unified shapes of the same comparison agree on the status and
        // show something exactly when it differs.
        for (const char* shape : {"--word-diff=none", "--word-diff=plain"}) {
            int shown_status = -1;
            std::string shown = jsonl_changes(dir, shown_status, options, shape);
            EXPECT_EQ(shown_status, status) << "round " << round << " " << shape;
            EXPECT_EQ(shown.empty(), status == 0) << "round " << round << " " << shape;
        }
    }
    EXPECT_GT(rounds_with_moves, 10) << "the edits hardly ever moved a matched element";
}

}  // namespace
