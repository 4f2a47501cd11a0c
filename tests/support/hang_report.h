// What a process and its children were doing when a test stopped waiting for them.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <string>

/// Every thread of `pid` (this test program by default) with its state and where the
/// kernel holds it, then each thread's backtrace as gdb reads it, then every process
/// descended from it with its command line, state and threads: the text a test fails with
/// when a wait runs out, so that a rare hang leaves its cause in the log.
///
/// gdb attaches from a child of this program. Where the kernel's Yama module allows only
/// a process's ancestors to trace it, this program names any process as its tracer for
/// as long as gdb runs; as root gdb may trace anything anyway. Without gdb, or without
/// the right to trace, the report says why and keeps what /proc shows.
std::string HangReport(pid_t pid = getpid());
