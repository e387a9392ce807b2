#pragma once
// Measures the heap a piece of code takes: the test program's global operator new and delete
// are replaced by counting ones (linking this library replaces them), and a meter reports the
// largest number of bytes live at once while it was running.
//
// One meter at a time; allocations of every thread count while it runs.
#include <cstddef>

class AllocationMeter {
public:
    // Starts counting from the bytes live now.
    AllocationMeter();
    ~AllocationMeter();
    AllocationMeter(const AllocationMeter&) = delete;
    AllocationMeter& operator=(const AllocationMeter&) = delete;

    // The most bytes allocated at once above the starting point so far.
    size_t PeakBytes() const;
};
