// SPDX-License-Identifier: MIT
// Takes from a process, and from every program it executes, the ability to create
// processes: fork, vfork and clone then fail with EAGAIN. A launcher run this way exits
// with 255 when it tries to start the tool, so a test can tell "gave up before starting
// anything" (127) from "tried to start the tool" (255).
#ifndef DVEXPXML_TESTS_LAUNCHER_PROCESS_LIMIT_H
#define DVEXPXML_TESTS_LAUNCHER_PROCESS_LIMIT_H

// Applies the limit to the calling process, irrevocably. Async-signal-safe: meant for a
// child between fork and exec. False when the system does not allow it.
bool forbid_new_processes();

// Whether forbid_new_processes works here (tried in a throwaway child).
bool new_processes_can_be_forbidden();

#endif  // DVEXPXML_TESTS_LAUNCHER_PROCESS_LIMIT_H
