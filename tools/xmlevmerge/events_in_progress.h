// SPDX-License-Identifier: MIT
// EventsInProgress: one input's events as its reader notes them, handed
// to a step that reads them on another thread meanwhile (base numbered
// while it is still being read).
//
// The reader notes events into vectors reserved for all of them, and tells
// after each piece parsed how many are noted. Should a vector still be full
// it is grown under the lock the other thread holds while it looks at the
// vectors, so that none moves under it. The other thread only reads events
// already told of, and never asks the vectors' sizes, which the reader
// changes.
#ifndef XMLEVMERGE_EVENTS_IN_PROGRESS_H
#define XMLEVMERGE_EVENTS_IN_PROGRESS_H

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <shared_mutex>

#include "merge_input.h"

class EventsInProgress {
public:
    // What the other thread is told.
    struct Noted {
        std::size_t count = 0;  // events noted
        bool ended = false;     // no more will be
        bool complete = false;  // ended with every segment closed (begins holds one more)
    };

    // The reader: whether noting one more event, or closing the segments,
    // needs room first.
    static bool full(const MergeInput& input) {
        return input.kinds.size() == input.kinds.capacity() ||
               input.depths.size() == input.depths.capacity() ||
               input.begins.size() + 1 >= input.begins.capacity();
    }
    // The reader: doubles the room of the input's event vectors.
    void make_room(MergeInput& input);
    // The reader: the first `count` events are noted.
    void tell(std::size_t count);
    // The reader: no more events come; `complete` when the segments are closed.
    void end(std::size_t count, bool complete);

    // The other thread: waits until `count` events at least are noted or
    // the reading ended, and tells how far it is.
    Noted wait_for(std::size_t count);
    // The other thread holds it shared while it reads the vectors.
    std::shared_mutex& vectors() { return m_vectors; }

private:
    std::shared_mutex m_vectors;
    std::mutex m_mutex;
    std::condition_variable m_told;
    Noted m_noted;
};

#endif  // XMLEVMERGE_EVENTS_IN_PROGRESS_H
