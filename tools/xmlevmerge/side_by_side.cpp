// SPDX-License-Identifier: MIT
#include "side_by_side.h"

#include <memory>
#include <new>
#include <system_error>
#include <thread>

// Runs the steps concurrently and waits for them; each writes only its own out-of-memory flag,
// read once the joins are done, so no lock is needed.
void run_side_by_side(const std::vector<std::function<void()>>& steps) {
    // A plain bool array, since threads writing neighbouring packed bits of a std::vector<bool>
    // would race.
    std::unique_ptr<bool[]> out_of_memory(new bool[steps.size()]());
    auto run = [&](std::size_t i) {
        try {
            steps[i]();
        } catch (const std::bad_alloc&) {
            out_of_memory[i] = true;
        }
    };
    std::vector<std::thread> threads;
    for (std::size_t i = 1; i < steps.size(); ++i) {
        try {
            threads.emplace_back(run, i);
        } catch (const std::system_error&) {
            run(i);  // no thread to be had: this one now
        }
    }
    if (!steps.empty()) run(0);
    for (std::thread& thread : threads) thread.join();
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (out_of_memory[i]) throw std::bad_alloc();
    }
}
