// One thread that runs jobs handed to it one at a time, while the thread
// that hands them goes on: the copy's writes behind the expansion, the
// record's hash behind the copy.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class BackgroundJob {
  public:
    BackgroundJob() : thread_([this] { Run(); }) {}
    // Waits for the job in hand.
    ~BackgroundJob() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            quit_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    BackgroundJob(const BackgroundJob&) = delete;
    BackgroundJob& operator=(const BackgroundJob&) = delete;

    // Runs `job` on the thread, once the one before has ended.
    void Start(std::function<void()> job) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return !job_; });
        job_ = std::move(job);
        lock.unlock();
        changed_.notify_all();
    }
    // Waits until the job started last has ended; what it wrote is the
    // caller's to read from then on.
    void Wait() {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return !job_; });
    }
    // True when no job is in hand: what the last one wrote is the caller's.
    bool Idle() {
        std::lock_guard<std::mutex> lock(mutex_);
        return !job_;
    }

  private:
    void Run() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return job_ || quit_; });
            if (!job_) {
                return;
            }
            lock.unlock();
            job_();
            lock.lock();
            job_ = nullptr;
            changed_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::function<void()> job_;  // empty when none is in hand
    bool quit_ = false;
    std::thread thread_;  // last: it starts once the rest is made
};
