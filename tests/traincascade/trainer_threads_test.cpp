// The trainer's own threads: a training's loops run on as many threads as it
// was given, whatever the library's count and whatever other training runs
// at the same time, and the library's count is never changed.

#include "traincascade/TrainerThreads.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Sets the library's count for a test and gives the old one back.
class LibraryThreads
{
public:
    explicit LibraryThreads(int threads) : previous(cv::getNumThreads()) { cv::setNumThreads(threads); }
    ~LibraryThreads() { cv::setNumThreads(previous); }

private:
    int previous;
};

// The most stripes of one loop that were running at the same time, and on
// how many threads, for a loop of `stripes` stripes each of which waits (up
// to a few seconds) for `expected` stripes to be running together.
struct Concurrency
{
    int most = 0;
    int threads = 0;
};

Concurrency RunTogether(int stripes, int expected)
{
    std::mutex mutex;
    std::condition_variable changed;
    int running = 0;
    Concurrency seen;
    std::set<std::thread::id> ids;
    traincascade::ParallelFor(
        cv::Range(0, stripes),
        [&](const cv::Range&) {
            std::unique_lock<std::mutex> lock(mutex);
            ids.insert(std::this_thread::get_id());
            seen.most = std::max(seen.most, ++running);
            changed.notify_all();
            changed.wait_for(lock, std::chrono::seconds(5), [&] { return seen.most >= expected; });
            --running;
        },
        stripes);
    seen.threads = static_cast<int>(ids.size());
    return seen;
}

TEST(TrainerThreads, ALoopRunsOnTheThreadsItsTrainingWasGivenNotOnTheLibrarys)
{
    const LibraryThreads library(1);
    {
        const traincascade::ScopedThreadCount threads(4);
        EXPECT_EQ(traincascade::ThreadCount(), 4);
        const Concurrency seen = RunTogether(8, 4);
        EXPECT_EQ(seen.most, 4);
        EXPECT_EQ(seen.threads, 4);
        EXPECT_EQ(cv::getNumThreads(), 1);
    }
    // Without a pool of its own, the trainer follows the library.
    EXPECT_EQ(traincascade::ThreadCount(), 1);
    EXPECT_EQ(cv::getNumThreads(), 1);
}

TEST(TrainerThreads, CountsAsTheLibraryCountsThreads)
{
    const struct {
        int asked;
        int threads;
    } cases[] = {{1, 1}, {0, 1}, {-1, std::clamp(cv::getNumberOfCPUs(), 1, traincascade::MaxTrainerThreads)},
                 {3, 3}, {100000, traincascade::MaxTrainerThreads}};
    for (const auto& c : cases) {
        const traincascade::ScopedThreadCount threads(c.asked);
        EXPECT_EQ(traincascade::ThreadCount(), c.threads) << c.asked;
    }
}

// Two trainings on two threads, given 4 and 3, overlap; whichever ends
// first, the other keeps its own count, and the library's stays at 1.
TEST(TrainerThreads, OverlappingTrainingsKeepTheirOwnCountsWhicheverEndsFirst)
{
    const LibraryThreads library(1);
    for (const bool firstEndsFirst : {true, false}) {
        SCOPED_TRACE(firstEndsFirst ? "4 ends first" : "3 ends first");
        std::atomic<int> started{0};
        std::atomic<bool> end[2] = {false, false};
        Concurrency before[2], after[2];
        const auto training = [&](int index, int count) {
            const traincascade::ScopedThreadCount threads(count);
            ++started;
            while (started < 2)
                std::this_thread::yield();
            before[index] = RunTogether(2 * count, count);
            while (!end[index])
                std::this_thread::yield();
            // The other training may have ended meanwhile.
            after[index] = RunTogether(2 * count, count);
        };
        std::thread a(training, 0, 4), b(training, 1, 3);
        std::thread& first = firstEndsFirst ? a : b;
        std::thread& second = firstEndsFirst ? b : a;
        end[firstEndsFirst ? 0 : 1] = true;
        first.join();
        EXPECT_EQ(cv::getNumThreads(), 1);
        end[firstEndsFirst ? 1 : 0] = true;
        second.join();
        for (int i = 0; i < 2; ++i) {
            const int count = i == 0 ? 4 : 3;
            EXPECT_EQ(before[i].most, count) << i;
            EXPECT_EQ(after[i].most, count) << i;
            EXPECT_EQ(after[i].threads, count) << i;
        }
        EXPECT_EQ(cv::getNumThreads(), 1);
    }
}

TEST(TrainerThreads, AStripesExceptionReachesTheLoopAndThePoolGoesOn)
{
    const traincascade::ScopedThreadCount threads(3);
    std::atomic<int> ran{0};
    EXPECT_THROW(traincascade::ParallelFor(
                     cv::Range(0, 30),
                     [&](const cv::Range& r) {
                         ++ran;
                         if (r.start == 7)
                             throw std::runtime_error("stripe 7");
                     },
                     30),
                 std::runtime_error);
    EXPECT_GE(ran.load(), 1);
    // Every element once, in stripes that cover the range.
    std::vector<std::atomic<int>> hits(1000);
    traincascade::ParallelFor(
        cv::Range(0, 1000),
        [&](const cv::Range& r) {
            for (int i = r.start; i < r.end; ++i)
                ++hits[static_cast<size_t>(i)];
        },
        7);
    for (const std::atomic<int>& h : hits)
        ASSERT_EQ(h.load(), 1);
}

// A loop that looks at a stop flag between stripes: only the calling thread
// asks, with the elements done so far, which only grow; once it says no, no
// stripe starts, on a pool of several threads or of one.
TEST(TrainerThreads, ALoopThatIsToldToStopStartsNoFurtherStripe)
{
    for (const int count : {4, 1}) {
        SCOPED_TRACE(count);
        const traincascade::ScopedThreadCount threads(count);
        const std::thread::id caller = std::this_thread::get_id();
        // Stripes that start once the caller has said no are counted.
        std::atomic<bool> toldToStop{false};
        std::atomic<int> startedAfterTheStop{0};
        const auto body = [&](std::atomic<int>& ran) {
            return cv::ParallelLoopBodyLambdaWrapper([&](const cv::Range&) {
                if (toldToStop.load())
                    ++startedAfterTheStop;
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                ++ran;
            });
        };
        std::atomic<int> ran{0};
        std::vector<int> told;
        bool askedElsewhere = false;
        EXPECT_FALSE(traincascade::ParallelForWhile(cv::Range(0, 4000), body(ran), 1000, [&](int done) {
            askedElsewhere = askedElsewhere || std::this_thread::get_id() != caller;
            told.push_back(done);
            if (told.size() < 3)
                return true;
            toldToStop = true;
            return false;
        }));
        EXPECT_FALSE(askedElsewhere);
        ASSERT_EQ(told.size(), 3u);
        EXPECT_TRUE(std::is_sorted(told.begin(), told.end()) && told.front() >= 4);
        EXPECT_LT(ran.load(), 1000);
        // The stripes running at the stop end. Another thread may still start
        // one while the answer travels from the caller to the loop, and then
        // sees the stop at its next stripe: at most one for each other thread.
        EXPECT_LE(startedAfterTheStop.load(), count - 1);
        toldToStop = false;

        std::atomic<int> all{0};
        int last = 0;
        EXPECT_TRUE(traincascade::ParallelForWhile(cv::Range(0, 4000), body(all), 1000, [&](int done) {
            last = std::max(last, done);
            return true;
        }));
        EXPECT_EQ(all.load(), 1000);
        EXPECT_LE(last, 4000);
    }
}

} // namespace
