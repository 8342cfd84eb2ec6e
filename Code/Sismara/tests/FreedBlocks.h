#pragma once

// Counts the heap blocks a program gives back while a count is open, on every thread: what a
// stopped computation still frees is work done after its Cancel, counted instead of timed.
//
// The program's `free` passes every block on to the C library's; only programs built with
// FreedBlocks.cpp count, and only where the C library's allocator is the program's (not in the
// sanitizer builds, whose runtime brings its own, nor under an allocator loaded ahead of it).
// The count is a floor: blocks that realloc moves or frees, and those the C library frees
// within itself, are not seen.
namespace quortest {

class FreedBlocks
{
public:
    // Whether this program counts at all.
    static bool Available();

    // Opens a count from zero (one at a time).
    FreedBlocks();
    ~FreedBlocks();
    FreedBlocks(const FreedBlocks&) = delete;
    FreedBlocks& operator=(const FreedBlocks&) = delete;

    // Blocks freed since the count was opened.
    long long Count() const;
};

} // namespace quortest
