#pragma once
// Batch rows spread over worker processes. Each worker is a fork of the prepared process, so it
// owns its copy of every process-wide object of the core (refrigerant library, catalogue, unit
// registry, prompt): nothing is shared between the designs being solved at the same time. Blocks
// of rows go out in input order and their results are written back in the same order, so the
// output is the same bytes whatever the number of workers. At most two blocks per worker are in
// flight, so memory stays bounded however long the input is.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace velko::cli {

// A block of work as bytes, and what a worker makes of it.
struct BlockResult {
    std::string text;
    bool failed = false;
};
using BlockFunction = std::function<BlockResult(const std::string& block)>;

class WorkerPool {
public:
    // jobs: the most worker processes to start (they start as blocks arrive).
    // write: a block's result text, and whether the block failed.
    WorkerPool(int jobs, BlockFunction work, std::function<void(std::string_view, bool)> write);
    ~WorkerPool(); // ends and reaps the workers still running
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Starts workers up to `count` (at most jobs) before any block is handed out: forks
    // interleaved with blocks are slowed down by the workers already solving, and a fork after
    // the parent has written to its memory again costs more.
    void StartWorkers(int count);
    // Hands a block to a worker, first writing the results that are ready (in order).
    void Submit(std::string block);
    // Waits for every block and writes the remaining results. Throws std::runtime_error when a
    // worker failed.
    void Finish();

private:
    // A result as received: its text read into storage that nothing fills first.
    struct Received {
        std::unique_ptr<char[]> text;
        size_t size = 0;
        bool failed = false;
    };
    struct Worker {
        pid_t pid = -1;
        int toWorker = -1, fromWorker = -1;
        std::string outgoing; // bytes to send, of which the first outgoingSent are sent
        size_t outgoingSent = 0;
        // The result being received: its head (id, failed, length), then its text read
        // straight into place.
        char head[24];
        size_t headGot = 0;
        Received result;
        size_t textGot = 0;
        std::vector<std::uint64_t> pending; // blocks sent, in order
    };
    void Start();
    void Pump(bool wait); // moves bytes; with wait, blocks until something moved
    void Receive(Worker& w); // reads what the worker has sent
    void Deliver();       // writes the results that are next in order
    [[noreturn]] static void WorkerMain(int in, int out, const BlockFunction& work);

    int jobs_;
    BlockFunction work_;
    std::function<void(std::string_view, bool)> write_;
    std::vector<Worker> workers_;
    std::map<std::uint64_t, Received> done_;
    std::uint64_t nextBlock_ = 0, nextToWrite_ = 0;
};

// The number of processors this process may run on.
int AvailableCores();

// Length-prefixed fields of a block.
void PutU64(std::string& out, std::uint64_t v);
std::uint64_t GetU64(const std::string& in, size_t& at);
void PutBytes(std::string& out, const std::string& bytes);
std::string GetBytes(const std::string& in, size_t& at);

} // namespace velko::cli
