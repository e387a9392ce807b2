#pragma once
// The process's threads, from the kernel's task list. A worker's QThread::wait returns
// before its thread has fully left (thread-local clean-up still runs), so tests that
// count threads, and the leak check at process exit, wait for the count to settle.

// Test thread. The threads of the process now.
int RunningThreads();
// Test thread. Waits up to timeoutMs until at most count threads run; the last count seen.
int WaitForThreadsToLeave(int count, int timeoutMs);
