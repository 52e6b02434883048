// How far a long piece of work has come and whether the lecturer asked to stop it: written by the
// work on its own thread, read (and cancelled) by the window that shows it.
#pragma once

#include "platform/status.h"

#include <atomic>
#include <cstdint>

class WorkProgress {
public:
    // The amount of work in all (bytes, files, lines: the work's own unit); 0 while it is not known.
    void setTotal(std::uint64_t total) { total_.store(total, std::memory_order_relaxed); }
    void setDone(std::uint64_t done) { done_.store(done, std::memory_order_relaxed); }
    void advance(std::uint64_t by = 1) { done_.fetch_add(by, std::memory_order_relaxed); }

    // The share done, from 0 to 1; 0 while the total is not known.
    double fraction() const {
        const std::uint64_t total = total_.load(std::memory_order_relaxed);
        const std::uint64_t done = done_.load(std::memory_order_relaxed);
        return total == 0 ? 0.0 : done >= total ? 1.0 : static_cast<double>(done) / static_cast<double>(total);
    }

    void cancel() { cancelled_.store(true, std::memory_order_relaxed); }
    bool cancelled() const { return cancelled_.load(std::memory_order_relaxed); }

    // The failure a cancelled work ends with, after it has put back what it changed.
    static Status cancelledStatus() { return Status(os::cancelled, {}, "cancelled; nothing was changed"); }

private:
    std::atomic<std::uint64_t> done_{0}, total_{0};
    std::atomic<bool> cancelled_{false};
};
