// SPDX-License-Identifier: MIT
// make_document SHAPE MIB: writes the benchmark document of that shape and
// size to standard output, a piece at a time (any size, little memory).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "documents.h"

namespace {

int usage() {
    std::fputs("usage: make_document SHAPE MIB\nshapes:", stderr);
    for (bench::Shape shape : bench::kAllShapes)
        std::fprintf(stderr, " %s", bench::shape_name(shape));
    std::fputs("\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    bench::Shape shape;
    if (argc != 3 || !bench::shape_from_name(argv[1], shape)) return usage();
    char* end = nullptr;
    unsigned long long mebibytes = std::strtoull(argv[2], &end, 10);
    if (end == argv[2] || *end != '\0' || mebibytes == 0) return usage();

    bool written = true;
    bench::write_document(
        shape, static_cast<std::size_t>(mebibytes) << 20, [&written](const std::string& piece) {
            if (written) {
                written = std::fwrite(piece.data(), 1, piece.size(), stdout) == piece.size();
            }
        });
    if (std::fflush(stdout) != 0 || !written) {
        std::perror("make_document");
        return 1;
    }
    return 0;
}
