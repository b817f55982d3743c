// The frames' way to the encoder: a thread of its own writes them into ffmpeg's pipe, with room
// for a few frames, so that the show draws the next frame while ffmpeg still takes the last one
// (written from the drawing thread, each frame waited for ffmpeg to read nearly all of it).
#include "record/record.h"

#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

namespace {

// Enough to ride out ffmpeg's uneven pace (its encoder takes frames in bursts); more only holds memory.
constexpr size_t kQueuedFrames = 4;

}  // namespace

struct FramePipe {
    int fd = -1;
    std::mutex lock;
    std::condition_variable changed;
    std::deque<std::vector<uint8_t>> queued;  // frames to write, oldest first
    std::vector<std::vector<uint8_t>> spare;  // written frames' buffers, for reuse
    bool closing = false;  // no more frames come: write the rest and end
    bool dropping = false;  // end after the frame being written
    bool failed = false;
    std::thread writer;
};

namespace {

void writeFrames(FramePipe* pipe)
{
    std::unique_lock<std::mutex> guard(pipe->lock);
    for (;;) {
        pipe->changed.wait(guard, [pipe] { return !pipe->queued.empty() || pipe->closing || pipe->dropping; });
        if (pipe->dropping || pipe->failed || pipe->queued.empty())
            return;
        std::vector<uint8_t> frame = std::move(pipe->queued.front());
        pipe->queued.pop_front();
        guard.unlock();
        const bool written = writeAll(pipe->fd, frame.data(), frame.size());
        guard.lock();
        pipe->failed = pipe->failed || !written;
        pipe->spare.push_back(std::move(frame));
        pipe->changed.notify_all();
    }
}

void endWriter(FramePipe* pipe)
{
    pipe->changed.notify_all();
    if (pipe->writer.joinable())
        pipe->writer.join();
    close(pipe->fd);
}

}  // namespace

FramePipe* startFramePipe(int fd)
{
    FramePipe* pipe = new FramePipe;
    pipe->fd = fd;
    pipe->writer = std::thread(writeFrames, pipe);
    return pipe;
}

bool queueFrame(FramePipe* pipe, const uint8_t* rgb)
{
    std::unique_lock<std::mutex> guard(pipe->lock);
    pipe->changed.wait(guard, [pipe] { return pipe->queued.size() < kQueuedFrames || pipe->failed; });
    if (pipe->failed)
        return false;
    std::vector<uint8_t> frame;
    if (!pipe->spare.empty()) {
        frame = std::move(pipe->spare.back());
        pipe->spare.pop_back();
    }
    frame.assign(rgb, rgb + kRecordFrameBytes);
    pipe->queued.push_back(std::move(frame));
    pipe->changed.notify_all();
    return true;
}

bool finishFramePipe(FramePipe* pipe)
{
    {
        std::lock_guard<std::mutex> guard(pipe->lock);
        pipe->closing = true;
    }
    endWriter(pipe);
    const bool written = !pipe->failed;
    delete pipe;
    return written;
}

void dropFramePipe(FramePipe* pipe)
{
    {
        std::lock_guard<std::mutex> guard(pipe->lock);
        pipe->dropping = true;
    }
    endWriter(pipe);
    delete pipe;
}
