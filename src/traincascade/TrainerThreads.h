#pragma once
// The threads the trainer's parallel loops run on. The library's thread
// count is the whole program's, and two trainings may overlap (a stopped one
// is still ending when the next starts): a training therefore brings a pool
// of its own for as long as it runs, and never changes the library's count.

#include <opencv2/core.hpp>

#include <functional>
#include <memory>

namespace traincascade {

class ThreadPool;

// The most threads a training's pool holds, whatever it is asked for.
inline constexpr int MaxTrainerThreads = 256;

// Gives the trainer's loops on this thread a pool of `threads` threads (this
// one among them) while it lives, counted as cv::setNumThreads counts: 0 is
// one thread, a negative count as many as the machine has processors.
class ScopedThreadCount
{
public:
    explicit ScopedThreadCount(int threads);
    ~ScopedThreadCount();
    ScopedThreadCount(const ScopedThreadCount&) = delete;
    ScopedThreadCount& operator=(const ScopedThreadCount&) = delete;

private:
    std::unique_ptr<ThreadPool> pool;
    ThreadPool* previous;
};

// The threads the trainer's loops on this thread run on: its pool's, else
// the library's count.
int ThreadCount();

// Runs `body` over `range` in `nstripes` stripes (as cv::parallel_for_ cuts
// them) on this thread's pool, this thread taking stripes too; without a
// pool, through cv::parallel_for_. The first exception a stripe throws is
// thrown here once every stripe has ended.
void ParallelFor(const cv::Range& range, const cv::ParallelLoopBody& body, double nstripes = -1.);
void ParallelFor(const cv::Range& range, const std::function<void(const cv::Range&)>& body, double nstripes = -1.);

// As ParallelFor, and asks `goOn` on this thread after each stripe this
// thread ran, with the elements of the range whose stripes have ended on any
// thread. Once it says no, no further stripe starts, and false is returned
// when the running ones have ended. A loop looks at a stop flag this way
// without waiting for all its threads between two looks.
bool ParallelForWhile(const cv::Range& range, const cv::ParallelLoopBody& body, double nstripes,
                      const std::function<bool(int done)>& goOn);

} // namespace traincascade
