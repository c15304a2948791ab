// SPDX-License-Identifier: MIT
// Parse throughput of dvexpxml against its floors and peers, on the same
// in-memory documents in the same run.
//
//   parse/<shape>/<MiB>MiB/<engine>   every engine, 1 and 16 MiB (the default run)
//   scale/<shape>/<MiB>MiB/<engine>   floors and dvexpxml at 1, 16 and 128 MiB
//   encoding/<script>_<shape>/<MiB>MiB/<engine>_<form>
//                                     FLOOR (with the library's unknown-encoding
//                                     handler) and dvexpxml on a Shift_JIS
//                                     (japanese) or windows-1251 (russian)
//                                     document of the prose or mixed shape
//                                     ("iconv") and on its UTF-8 form ("utf8"),
//                                     1 and 16 MiB; both forms count the UTF-8
//                                     form's bytes, so rates compare documents
//                                     per second
//   decoders/<encoding>_<shape>/<MiB>MiB/dvexpxml_<form>
//                                     dvexpxml on a document in each encoding
//                                     the library decodes itself ("encoded")
//                                     and on its UTF-8 form ("utf8"), 1 and
//                                     16 MiB, counted as the encoding/ cases
//   first/<encoding>/dvexpxml         a new parser on a small document in
//                                     each of those encodings (and utf-8):
//                                     what a parser's first document costs
//
// Without --benchmark_filter only the parse/ cases run. With --smoke every
// engine parses every shape once, on a small document, and the exit status
// is 1 if any engine rejected its document (the test suite runs this).
#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "documents.h"
#include "engines.h"

namespace {

struct Engine {
    const char* name;
    bool (*parse)(const std::string& doc);
    bool in_scaling_runs;
};

const Engine kEngines[] = {
    {"floor", bench::parse_floor, true},
    {"floor_copy", bench::parse_floor_copy, true},
    {"expat_lexical", bench::parse_expat_lexical, false},
    {"libxml2_sax2", bench::parse_libxml2_sax2, false},
    {"pugixml_dom", bench::parse_pugixml_dom, false},
    {"dvexpxml", bench::parse_dvexpxml, true},
    {"dvexpxml_tracked", bench::parse_dvexpxml_tracked, false},
    {"dvexpxml_spans", bench::parse_dvexpxml_spans, false},
};

const std::size_t kMiB = 1024 * 1024;

// Size of the documents of the smoke run.
const std::size_t kSmokeBytes = 256 * 1024;

// Set when an engine rejected a document; the smoke run fails then.
bool g_rejected = false;

// Every document is made once and kept, so cases may run in any order
// (--benchmark_enable_random_interleaving) without remaking them.
const std::string& cached_document(bench::Shape shape, std::size_t bytes) {
    static std::map<std::pair<bench::Shape, std::size_t>, std::string> documents;
    std::string& document = documents[{shape, bytes}];
    if (document.empty()) document = bench::make_document(shape, bytes);
    return document;
}

// Times `engine` on `doc`, each parse counted as `counted_bytes`; a document
// the engine rejects (or an empty one) fails the case.
void time_parses(benchmark::State& state, const std::string& doc, const Engine& engine,
                 std::size_t counted_bytes) {
    if (doc.empty() || !engine.parse(doc)) {
        g_rejected = true;
        state.SkipWithError("the engine rejected the document");
        return;
    }
    for (auto _ : state) {
        bool ok = engine.parse(doc);
        benchmark::DoNotOptimize(ok);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(counted_bytes));
}

void run_case(benchmark::State& state, bench::Shape shape, std::size_t bytes,
              const Engine& engine) {
    const std::string& doc = cached_document(shape, bytes);
    time_parses(state, doc, engine, doc.size());
}

// The documents in an encoding that expat lacks, each beside its UTF-8 form.
struct ScriptCase {
    bench::Script script;
    const char* iconv_name;  // what iconv writes it with
    const char* declared;    // what its XML declaration says
};

const ScriptCase kScriptCases[] = {
    {bench::Script::Japanese, "SHIFT_JIS", "Shift_JIS"},
    {bench::Script::Russian, "WINDOWS-1251", "windows-1251"},
};

// The UTF-8 form (`encoded` false) or the encoded form of a script document.
// The shapes the script documents are written in: mostly text, and markup.
const bench::Shape kScriptShapes[] = {bench::Shape::Prose, bench::Shape::Mixed};

// The UTF-8 form (`encoded` false) or the encoded form of a script document.
const std::string& cached_script_document(const ScriptCase& c, bench::Shape shape,
                                          std::size_t bytes, bool encoded) {
    static std::map<std::tuple<bench::Script, bench::Shape, std::size_t, std::string>, std::string>
        documents;
    std::string& document = documents[{c.script, shape, bytes, encoded ? c.iconv_name : ""}];
    if (document.empty()) {
        document = encoded ? bench::transcode(
                                 bench::make_script_document(c.script, shape, bytes, c.declared),
                                 c.iconv_name)
                           : bench::make_script_document(c.script, shape, bytes, "UTF-8");
    }
    return document;
}

// The engines of the script documents: FLOOR with the library's handler, and dvexpxml.
const Engine kScriptEngines[] = {
    {"floor", bench::parse_floor_iconv, false},
    {"dvexpxml", bench::parse_dvexpxml, false},
};

void run_script_case(benchmark::State& state, ScriptCase c, bench::Shape shape, std::size_t bytes,
                     bool encoded, const Engine& engine) {
    const std::string& doc = cached_script_document(c, shape, bytes, encoded);
    time_parses(state, doc, engine, cached_script_document(c, shape, bytes, false).size());
}

// `once`: a single iteration, as in the smoke run.
void register_script_cases(const char* group, std::size_t bytes, const std::string& size,
                           bool once) {
    for (const ScriptCase& c : kScriptCases) {
        for (bench::Shape shape : kScriptShapes) {
            for (const Engine& engine : kScriptEngines) {
                for (bool encoded : {false, true}) {
                    std::string name = std::string(group) + "/" + bench::script_name(c.script) +
                                       "_" + bench::shape_name(shape) + "/" + size + "/" +
                                       engine.name + (encoded ? "_iconv" : "_utf8");
                    auto* registered =
                        benchmark::RegisterBenchmark(name.c_str(), run_script_case, c, shape, bytes,
                                                     encoded, engine)
                            ->Unit(benchmark::kMillisecond);
                    if (once) registered->Iterations(1);
                }
            }
        }
    }
}

std::string case_name(const char* group, bench::Shape shape, const std::string& size,
                      const Engine& engine) {
    return std::string(group) + "/" + bench::shape_name(shape) + "/" + size + "/" + engine.name;
}

void register_cases(const char* group, std::size_t mebibytes, bool scaling) {
    for (bench::Shape shape : bench::kAllShapes) {
        for (const Engine& engine : kEngines) {
            if (scaling && !engine.in_scaling_runs) continue;
            std::string name = case_name(group, shape, std::to_string(mebibytes) + "MiB", engine);
            benchmark::RegisterBenchmark(name.c_str(), run_case, shape, mebibytes * kMiB, engine)
                ->Unit(benchmark::kMillisecond);
        }
    }
}

// One iteration of every engine on every shape, on small documents.
void register_smoke_cases() {
    for (bench::Shape shape : bench::kAllShapes) {
        for (const Engine& engine : kEngines) {
            std::string name =
                case_name("smoke", shape, std::to_string(kSmokeBytes / 1024) + "KiB", engine);
            benchmark::RegisterBenchmark(name.c_str(), run_case, shape, kSmokeBytes, engine)
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
        }
    }
    register_script_cases("smoke", kSmokeBytes, std::to_string(kSmokeBytes / 1024) + "KiB", true);
}

bool has_flag(int argc, char** argv, const char* flag) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], flag) == 0) return true;
    }
    return false;
}

bool has_filter(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--benchmark_filter", 18) == 0) return true;
    }
    return false;
}

// The encodings the library decodes itself, each in a script it can write,
// by name (as the cases are named).
struct DecoderCase {
    const char* name;
    ScriptCase script;
};

const DecoderCase kDecoderCases[] = {
    {"shift_jis", {bench::Script::Japanese, "SHIFT_JIS", "Shift_JIS"}},
    {"euc-jp", {bench::Script::Japanese, "EUC-JP", "EUC-JP"}},
    {"iso-2022-jp", {bench::Script::Japanese, "ISO-2022-JP", "ISO-2022-JP"}},
    {"utf-32", {bench::Script::Japanese, "UTF-32LE", "UTF-32"}},
    {"gb18030", {bench::Script::Chinese, "GB18030", "gb18030"}},
    {"gbk", {bench::Script::Chinese, "GBK", "GBK"}},
    {"big5", {bench::Script::Traditional, "BIG5", "Big5"}},
    {"euc-kr", {bench::Script::Korean, "EUC-KR", "EUC-KR"}},
    {"windows-1251", {bench::Script::Russian, "WINDOWS-1251", "windows-1251"}},
    {"windows-874", {bench::Script::Thai, "CP874", "windows-874"}},
};

const Engine kDvexpxml = {"dvexpxml", bench::parse_dvexpxml, false};

void register_decoder_cases(std::size_t bytes, const std::string& size) {
    for (const DecoderCase& c : kDecoderCases) {
        for (bench::Shape shape : kScriptShapes) {
            for (bool encoded : {false, true}) {
                std::string name = std::string("decoders/") + c.name + "_" +
                                   bench::shape_name(shape) + "/" + size + "/dvexpxml" +
                                   (encoded ? "_encoded" : "_utf8");
                benchmark::RegisterBenchmark(name.c_str(), run_script_case, c.script, shape, bytes,
                                             encoded, kDvexpxml)
                    ->Unit(benchmark::kMillisecond);
            }
        }
    }
}

// A small document: the declaration, a few elements, about 1 KiB of prose.
const std::size_t kFirstDocumentBytes = 1024;

void run_first_document(benchmark::State& state, ScriptCase c, bool encoded) {
    const std::string& doc =
        cached_script_document(c, bench::Shape::Prose, kFirstDocumentBytes, encoded);
    time_parses(state, doc, kDvexpxml, doc.size());
}

void register_first_document_cases() {
    benchmark::RegisterBenchmark("first/utf-8/dvexpxml", run_first_document,
                                 kDecoderCases[0].script, false)
        ->Unit(benchmark::kMicrosecond);
    for (const DecoderCase& c : kDecoderCases) {
        std::string name = std::string("first/") + c.name + "/dvexpxml";
        benchmark::RegisterBenchmark(name.c_str(), run_first_document, c.script, true)
            ->Unit(benchmark::kMicrosecond);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--smoke") != 0) args.push_back(argv[i]);
    }
    bool smoke = has_flag(argc, argv, "--smoke");
    if (smoke) {
        register_smoke_cases();
    } else {
        for (std::size_t mebibytes : {1, 16}) register_cases("parse", mebibytes, false);
        for (std::size_t mebibytes : {1, 16, 128}) register_cases("scale", mebibytes, true);
        for (std::size_t mebibytes : {1, 16}) {
            register_script_cases("encoding", mebibytes * kMiB, std::to_string(mebibytes) + "MiB",
                                  false);
            register_decoder_cases(mebibytes * kMiB, std::to_string(mebibytes) + "MiB");
        }
        register_first_document_cases();
    }

    static char default_filter[] = "--benchmark_filter=^parse/";
    if (!smoke && !has_filter(argc, argv)) args.push_back(default_filter);
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);

    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return g_rejected ? 1 : 0;
}
