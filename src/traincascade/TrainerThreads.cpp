#include "traincascade/TrainerThreads.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace traincascade {

// Threads that wait for a loop, take its stripes one by one from a shared
// counter, and wait again; the thread that runs the loop takes stripes too.
class ThreadPool
{
public:
    explicit ThreadPool(int threads)
    {
        for (int i = 1; i < threads; ++i) {
            try {
                workers.emplace_back([this] { Work(); });
            } catch (const std::system_error&) {
                break; // the system gives no more threads: the loops run on fewer
            }
        }
    }
    ~ThreadPool()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            quit = true;
        }
        wake.notify_all();
        for (std::thread& worker : workers)
            worker.join();
    }
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    int Size() const { return static_cast<int>(workers.size()) + 1; }

    void Run(const cv::Range& range, const cv::ParallelLoopBody& body, int stripes)
    {
        // A loop started by a stripe of this pool's own loop runs on the
        // stripe's thread: the pool is busy with the outer loop. Stripe by
        // stripe all the same, as a loop may look at a stop flag between them.
        if (running || workers.empty()) {
            for (int s = 0; s < stripes; ++s)
                body(Stripe(range, s, stripes));
            return;
        }
        running = true;
        {
            const std::lock_guard<std::mutex> lock(mutex);
            job = {range, &body, stripes};
            next.store(0);
            failed.store(false);
            error = nullptr;
            pending = static_cast<int>(workers.size());
            ++generation;
        }
        wake.notify_all();
        TakeStripes();
        std::unique_lock<std::mutex> lock(mutex);
        done.wait(lock, [this] { return pending == 0; });
        job.body = nullptr;
        running = false;
        if (error)
            std::rethrow_exception(std::exchange(error, nullptr));
    }

private:
    struct Job
    {
        cv::Range range;
        const cv::ParallelLoopBody* body = nullptr;
        int stripes = 0;
    };

    void Work()
    {
        std::uint64_t seen = 0;
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait(lock, [&] { return quit || generation != seen; });
                if (quit)
                    return;
                seen = generation;
            }
            TakeStripes();
            const std::lock_guard<std::mutex> lock(mutex);
            if (--pending == 0)
                done.notify_one();
        }
    }

    // Stripe s of `stripes` as the library cuts a range.
    static cv::Range Stripe(const cv::Range& range, int s, int stripes)
    {
        const std::int64_t start = range.start;
        const std::int64_t length = range.end - range.start;
        return cv::Range(static_cast<int>(start + length * s / stripes),
                         static_cast<int>(start + length * (s + 1) / stripes));
    }

    void TakeStripes()
    {
        for (int s = next.fetch_add(1); s < job.stripes; s = next.fetch_add(1)) {
            if (failed.load())
                continue;
            try {
                (*job.body)(Stripe(job.range, s, job.stripes));
            } catch (...) {
                const std::lock_guard<std::mutex> lock(mutex);
                if (!error)
                    error = std::current_exception();
                failed.store(true);
            }
        }
    }

    std::vector<std::thread> workers;
    std::mutex mutex;
    std::condition_variable wake, done;
    Job job;
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    std::exception_ptr error;
    int pending = 0;
    std::uint64_t generation = 0;
    bool quit = false;
    bool running = false; // only the pool's owner thread reads and writes it
};

namespace {

ThreadPool*& ThreadPoolSlot()
{
    thread_local ThreadPool* pool = nullptr;
    return pool;
}

int PoolSize(int threads)
{
    if (threads < 0)
        threads = cv::getNumberOfCPUs();
    return std::clamp(threads, 1, MaxTrainerThreads);
}

} // namespace

ScopedThreadCount::ScopedThreadCount(int threads)
    : pool(std::make_unique<ThreadPool>(PoolSize(threads))), previous(ThreadPoolSlot())
{
    ThreadPoolSlot() = pool.get();
}

ScopedThreadCount::~ScopedThreadCount()
{
    ThreadPoolSlot() = previous;
}

int ThreadCount()
{
    const ThreadPool* pool = ThreadPoolSlot();
    return pool ? pool->Size() : std::max(1, cv::getNumThreads());
}

void ParallelFor(const cv::Range& range, const cv::ParallelLoopBody& body, double nstripes)
{
    ThreadPool* pool = ThreadPoolSlot();
    if (!pool) {
        cv::parallel_for_(range, body, nstripes);
        return;
    }
    const int length = range.end - range.start;
    if (length <= 0)
        return;
    // Cut as the library cuts: a stripe per element unless told otherwise.
    const int stripes =
        nstripes <= 0 ? length : static_cast<int>(std::clamp(std::lround(nstripes), 1L, static_cast<long>(length)));
    pool->Run(range, body, stripes);
}

void ParallelFor(const cv::Range& range, const std::function<void(const cv::Range&)>& body, double nstripes)
{
    ParallelFor(range, cv::ParallelLoopBodyLambdaWrapper(body), nstripes);
}

bool ParallelForWhile(const cv::Range& range, const cv::ParallelLoopBody& body, double nstripes,
                      const std::function<bool(int done)>& goOn)
{
    // goOn is the caller's: only its own thread asks it, between its stripes.
    class WhileBody final : public cv::ParallelLoopBody
    {
    public:
        WhileBody(const cv::ParallelLoopBody& _body, const std::function<bool(int)>& _goOn)
            : body(_body), goOn(_goOn), caller(std::this_thread::get_id())
        {
        }
        void operator()(const cv::Range& stripe) const override
        {
            if (stopped.load())
                return;
            body(stripe);
            const int now = done.fetch_add(stripe.size()) + stripe.size();
            if (std::this_thread::get_id() == caller && !goOn(now))
                stopped.store(true);
        }
        mutable std::atomic<bool> stopped{false};

    private:
        const cv::ParallelLoopBody& body;
        const std::function<bool(int)>& goOn;
        const std::thread::id caller;
        mutable std::atomic<int> done{0};
    };
    const WhileBody whileBody(body, goOn);
    ParallelFor(range, whileBody, nstripes);
    return !whileBody.stopped.load();
}

} // namespace traincascade
