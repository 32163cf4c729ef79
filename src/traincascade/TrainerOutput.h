#pragma once
// Where the trainer's text goes: the standard output unless the thread that
// trains has given a stream of its own (the workbench sends the lines to its
// output pane and log; a training run must not take over std::cout, which
// other threads share).

#include <iostream>
#include <ostream>

namespace traincascade {

inline std::ostream*& ThreadOutputSlot()
{
    thread_local std::ostream* stream = nullptr;
    return stream;
}

// The stream the trainer writes to on this thread.
inline std::ostream& Output()
{
    std::ostream* stream = ThreadOutputSlot();
    return stream ? *stream : std::cout;
}

// Sends this thread's trainer text to `stream` while it lives.
class ScopedOutput
{
public:
    explicit ScopedOutput(std::ostream& stream) : previous(ThreadOutputSlot()) { ThreadOutputSlot() = &stream; }
    ~ScopedOutput() { ThreadOutputSlot() = previous; }
    ScopedOutput(const ScopedOutput&) = delete;
    ScopedOutput& operator=(const ScopedOutput&) = delete;

private:
    std::ostream* previous;
};

} // namespace traincascade
