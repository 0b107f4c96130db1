// The frame hand-off: one routed frame (the user's entry found under the handler's lock, the
// frame record filled, the output function called) against a copy of the same 1920x1080 I420
// frame, and the heap allocations one routed frame makes.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "py_handler.h"
#include "report.h"

// Every heap allocation of the process goes through these while `counting` is on; glibc lets a
// program replace malloc and its companions and keeps its own under the __libc_ names.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
void __libc_free(void* pointer);
}

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void count_allocation() {
    if (counting.load(std::memory_order_relaxed)) {
        allocations.fetch_add(1, std::memory_order_relaxed);
    }
}

}  // namespace

extern "C" {
void* malloc(size_t size) {
    count_allocation();
    return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
    count_allocation();
    return __libc_calloc(count, size);
}
void* realloc(void* pointer, size_t size) {
    count_allocation();
    return __libc_realloc(pointer, size);
}
void free(void* pointer) { __libc_free(pointer); }
}

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr long kFrames = 2'000'000;
constexpr long kCopies = 300;
constexpr int kRepeats = 7;

std::atomic<long> framesSeen{0};

// The capture engine's side, doing nothing with the frame but noticing it.
void CountingOutput(obs_source_t*, const _source_frame* frame) {
    if (frame->width == kWidth) framesSeen.fetch_add(1, std::memory_order_relaxed);
}

// An I420 frame of the RTC engine with planes of its own.
struct EngineFrame {
    std::vector<unsigned char> y, u, v;
    agora::media::IVideoFrameObserver::VideoFrame frame;

    EngineFrame()
        : y(size_t(kWidth) * kHeight, 16), u(size_t(kWidth / 2) * (kHeight / 2), 128),
          v(size_t(kWidth / 2) * (kHeight / 2), 128) {
        frame.width = kWidth;
        frame.height = kHeight;
        frame.yStride = kWidth;
        frame.uStride = kWidth / 2;
        frame.vStride = kWidth / 2;
        frame.yBuffer = y.data();
        frame.uBuffer = u.data();
        frame.vBuffer = v.data();
    }
};

}  // namespace

int main() {
    static PyAgoraEventHandler handler;  // socket mode without a socket: no Python, no sends
    handler.SetPyQtSigCallback(false);
    handler.SetOutputFrameFunc(CountingOutput);
    // A call of a few participants; the routed user sits among them in the map.
    for (unsigned int uid : {1001u, 1002u, 1003u, 1004u, 0u}) {
        handler.AddUidMapObsSource(uid, reinterpret_cast<obs_source_t*>(0x10000 + uid));
    }

    EngineFrame source;
    // The engine calls the observer through its own interface.
    agora::media::IVideoFrameObserver* volatile observer = &handler;
    observer->onRenderVideoFrame(1003, source.frame);  // the size announcement happens here

    counting = true;
    {
        // The count sees allocations made inside the libraries too.
        const long unseen = allocations.load();
        handler.AddUidMapObsSource(1005, nullptr);
        handler.RemoveUidMapObsSource(1005);
        if (allocations.load() == unseen) {
            std::fprintf(stderr, "allocations are not counted\n");
            return 1;
        }
    }
    const long before = allocations.load();
    const double routed = bench::best_ns_per_call(kFrames, kRepeats, [&] {
        observer->onRenderVideoFrame(1003, source.frame);
    });
    const long routedAllocations = allocations.load() - before;
    counting = false;
    if (framesSeen.load() != kFrames * kRepeats + 1) {
        std::fprintf(stderr, "routed %ld frames, expected %ld\n", framesSeen.load(),
                     kFrames * kRepeats + 1);
        return 1;
    }

    EngineFrame target;
    const double copied = bench::best_ns_per_call(kCopies, kRepeats, [&] {
        std::memcpy(target.y.data(), source.y.data(), source.y.size());
        std::memcpy(target.u.data(), source.u.data(), source.u.size());
        std::memcpy(target.v.data(), source.v.data(), source.v.size());
        asm volatile("" : : "r"(target.y.data()) : "memory");
    });

    const double perFrame = double(routedAllocations) / double(kFrames * kRepeats);
    bench::row("frame hand-off, per routed frame", routed, "ns", "copy of the 1920x1080 I420 frame",
               copied, "<= 100 ns, ratio <= 0.001", routed <= 100 && routed * 1000 <= copied);
    bench::row("frame hand-off, heap allocations per frame", perFrame, "allocations", nullptr, 0,
               "0", routedAllocations == 0);
    return 0;
}
