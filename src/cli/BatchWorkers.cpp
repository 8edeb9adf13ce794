#include "BatchWorkers.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <sched.h>
#include <stdexcept>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>
#include <fcntl.h>

namespace velko::cli {

namespace {

constexpr size_t kMaxInFlight = 2; // blocks per worker

bool ReadAll(int fd, char* data, size_t n) {
    while (n > 0) {
        const ssize_t got = read(fd, data, n);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        data += got;
        n -= static_cast<size_t>(got);
    }
    return true;
}

std::uint64_t LoadU64(const char* p) {
    std::uint64_t v = 0;
    std::memcpy(&v, p, sizeof v);
    return v;
}

} // namespace

void PutU64(std::string& out, std::uint64_t v) {
    char b[8];
    std::memcpy(b, &v, sizeof v);
    out.append(b, 8);
}

std::uint64_t GetU64(const std::string& in, size_t& at) {
    if (at + 8 > in.size()) throw std::runtime_error("batch: a damaged block");
    const std::uint64_t v = LoadU64(in.data() + at);
    at += 8;
    return v;
}

void PutBytes(std::string& out, const std::string& bytes) {
    PutU64(out, bytes.size());
    out += bytes;
}

std::string GetBytes(const std::string& in, size_t& at) {
    const std::uint64_t n = GetU64(in, at);
    if (n > in.size() - at) throw std::runtime_error("batch: a damaged block");
    std::string s = in.substr(at, static_cast<size_t>(n));
    at += static_cast<size_t>(n);
    return s;
}

int AvailableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n > 0) return n;
    }
    const long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? static_cast<int>(n) : 1;
}

WorkerPool::WorkerPool(int jobs, BlockFunction work,
                       std::function<void(std::string_view, bool)> write)
    : jobs_(jobs < 1 ? 1 : jobs), work_(std::move(work)), write_(std::move(write)) {}

WorkerPool::~WorkerPool() {
    for (Worker& w : workers_) {
        if (w.toWorker >= 0) close(w.toWorker);
        if (w.fromWorker >= 0) close(w.fromWorker);
        if (w.pid > 0) {
            // A worker still busy after a failure of the batch has nothing left to give.
            if (!w.pending.empty()) kill(w.pid, SIGTERM);
            int status = 0;
            while (waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
            }
        }
    }
}

void WorkerPool::WorkerMain(int in, int out, const BlockFunction& work) {
    for (;;) {
        char head[16];
        if (!ReadAll(in, head, sizeof head)) _exit(0); // no more blocks
        const std::uint64_t id = LoadU64(head), size = LoadU64(head + 8);
        std::string block(static_cast<size_t>(size), '\0');
        if (!ReadAll(in, block.data(), block.size())) _exit(1);
        BlockResult r;
        try {
            r = work(block);
        } catch (...) {
            _exit(1);
        }
        // The head and the text in one write, the text not copied.
        char msg[24];
        const std::uint64_t fields[3] = {id, r.failed ? 1u : 0u, r.text.size()};
        std::memcpy(msg, fields, sizeof msg);
        iovec parts[2] = {{msg, sizeof msg}, {r.text.data(), r.text.size()}};
        int first = 0;
        while (first < 2) {
            const ssize_t put = writev(out, parts + first, 2 - first);
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0) _exit(1);
            size_t left = static_cast<size_t>(put);
            while (first < 2 && left >= parts[first].iov_len)
                left -= parts[first++].iov_len;
            if (first < 2) {
                parts[first].iov_base = static_cast<char*>(parts[first].iov_base) + left;
                parts[first].iov_len -= left;
            }
        }
    }
}

void WorkerPool::Start() {
    int down[2], up[2];
    if (pipe(down) != 0) throw std::runtime_error("batch: cannot start a worker process");
    if (pipe(up) != 0) {
        close(down[0]);
        close(down[1]);
        throw std::runtime_error("batch: cannot start a worker process");
    }
    const pid_t pid = fork();
    if (pid < 0) {
        for (int fd : {down[0], down[1], up[0], up[1]})
            close(fd);
        throw std::runtime_error("batch: cannot start a worker process");
    }
    if (pid == 0) {
        // The worker: only its own two pipes stay open. It leaves through _exit, so nothing the
        // parent owns (buffered output, the private data folder) is flushed or removed twice.
        close(down[1]);
        close(up[0]);
        for (const Worker& w : workers_) {
            close(w.toWorker);
            close(w.fromWorker);
        }
        signal(SIGPIPE, SIG_DFL);
        WorkerMain(down[0], up[1], work_);
    }
    close(down[0]);
    close(up[1]);
    // Room for a whole block's results, so a worker seldom waits for the parent to read
    // (best effort: the system may refuse, the default works too).
    fcntl(up[0], F_SETPIPE_SZ, 1 << 18);
    fcntl(down[1], F_SETFL, fcntl(down[1], F_GETFL) | O_NONBLOCK);
    fcntl(up[0], F_SETFL, fcntl(up[0], F_GETFL) | O_NONBLOCK);
    fcntl(down[1], F_SETFD, FD_CLOEXEC);
    fcntl(up[0], F_SETFD, FD_CLOEXEC);
    Worker w;
    w.pid = pid;
    w.toWorker = down[1];
    w.fromWorker = up[0];
    workers_.push_back(std::move(w));
}

void WorkerPool::StartWorkers(int count) {
    while (static_cast<int>(workers_.size()) < std::min(count, jobs_))
        Start();
}

void WorkerPool::Submit(std::string block) {
    for (;;) {
        // The least busy worker with room, or a new one while there are fewer than asked.
        Worker* best = nullptr;
        for (Worker& w : workers_)
            if (w.pending.size() < kMaxInFlight && (!best || w.pending.size() < best->pending.size()))
                best = &w;
        if ((!best || !best->pending.empty()) && static_cast<int>(workers_.size()) < jobs_) {
            Start();
            best = &workers_.back();
        }
        if (best) {
            const std::uint64_t id = nextBlock_++;
            // Straight onto what the worker is still to get (no second copy of the block).
            if (best->outgoing.empty()) {
                best->outgoing.reserve(block.size() + 16);
            }
            PutU64(best->outgoing, id);
            PutBytes(best->outgoing, block);
            best->pending.push_back(id);
            Pump(false);
            return;
        }
        Pump(true);
    }
}

void WorkerPool::Pump(bool wait) {
    std::vector<pollfd> fds;
    std::vector<std::pair<Worker*, bool>> who; // worker, writing
    for (Worker& w : workers_) {
        if (!w.outgoing.empty()) {
            fds.push_back({w.toWorker, POLLOUT, 0});
            who.emplace_back(&w, true);
        }
        if (!w.pending.empty()) {
            fds.push_back({w.fromWorker, POLLIN, 0});
            who.emplace_back(&w, false);
        }
    }
    if (fds.empty()) return;
    int n = poll(fds.data(), fds.size(), wait ? -1 : 0);
    if (n < 0 && errno == EINTR) return;
    if (n < 0) throw std::runtime_error("batch: cannot wait for the worker processes");
    for (size_t i = 0; i < fds.size(); ++i) {
        if (!fds[i].revents) continue;
        Worker& w = *who[i].first;
        if (who[i].second) {
            const ssize_t put = write(w.toWorker, w.outgoing.data() + w.outgoingSent,
                                      w.outgoing.size() - w.outgoingSent);
            if (put < 0 && errno != EAGAIN && errno != EINTR)
                throw std::runtime_error("batch: a worker process failed");
            // What was sent is dropped once all of it is, not moved up after every write.
            if (put > 0) w.outgoingSent += static_cast<size_t>(put);
            if (w.outgoingSent == w.outgoing.size()) {
                w.outgoing.clear();
                w.outgoingSent = 0;
            }
            continue;
        }
        Receive(w);
    }
    Deliver();
}

void WorkerPool::Receive(Worker& w) {
    // Until the pipe is empty: the head of a result, then its text straight into its string.
    for (;;) {
        const bool inHead = w.headGot < sizeof w.head;
        char* to = inHead ? w.head + w.headGot : w.result.text.get() + w.textGot;
        const size_t want = inHead ? sizeof w.head - w.headGot : w.result.size - w.textGot;
        ssize_t got = 0;
        if (want > 0) {
            got = read(w.fromWorker, to, want);
            if (got == 0) throw std::runtime_error("batch: a worker process failed");
            if (got < 0) {
                if (errno == EAGAIN || errno == EINTR) return;
                throw std::runtime_error("batch: a worker process failed");
            }
        }
        if (inHead) {
            w.headGot += static_cast<size_t>(got);
            if (w.headGot < sizeof w.head) continue;
            const std::uint64_t id = LoadU64(w.head), len = LoadU64(w.head + 16);
            if (w.pending.empty() || w.pending.front() != id || len > (std::uint64_t(1) << 40))
                throw std::runtime_error("batch: a worker process failed");
            w.result.failed = LoadU64(w.head + 8) != 0;
            w.result.size = static_cast<size_t>(len);
            w.result.text.reset(new char[w.result.size]);
            w.textGot = 0;
        } else {
            w.textGot += static_cast<size_t>(got);
        }
        if (w.textGot < w.result.size) continue;
        done_.emplace(w.pending.front(), std::move(w.result));
        w.pending.erase(w.pending.begin());
        w.result = Received();
        w.headGot = w.textGot = 0;
        if (w.pending.empty()) return; // nothing more to come
    }
}

void WorkerPool::Deliver() {
    for (auto it = done_.find(nextToWrite_); it != done_.end(); it = done_.find(nextToWrite_)) {
        write_(std::string_view(it->second.text.get(), it->second.size), it->second.failed);
        done_.erase(it);
        ++nextToWrite_;
    }
}

void WorkerPool::Finish() {
    // No more blocks: a worker with nothing left to solve is told so at once, so the workers end
    // while the last blocks are being solved, not all of them after the last one.
    auto release = [this](bool all) {
        for (Worker& w : workers_)
            if (w.toWorker >= 0 && (all || (w.pending.empty() && w.outgoing.empty()))) {
                close(w.toWorker);
                w.toWorker = -1;
            }
    };
    release(false);
    while (nextToWrite_ < nextBlock_) {
        Pump(true);
        release(false);
    }
    release(true);
    for (Worker& w : workers_) {
        int status = 0;
        while (waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
        }
        w.pid = -1;
        close(w.fromWorker);
        w.fromWorker = -1;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            throw std::runtime_error("batch: a worker process failed");
    }
}

} // namespace velko::cli
