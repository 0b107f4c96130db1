// The RTC sources of the stand-in and its output function, which takes its own copy of every
// frame (record and planes) before it returns, as the real engine does.
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "capsim.h"
#include "capsim_control.h"

namespace capsim {
namespace {

// Keeps a registry of named sources and records what the output function delivers into each, so
// that tests can ask for it afterwards. rtc_source creates a source and hands out its address as
// an opaque handle; output_frame looks that handle up, copies the frame and counts it, or counts
// it as stray when the handle is unknown. The capsim_ queries at the end read the same registry.
// One mutex covers the registry and the contents of its sources, so a query sees a frame either
// wholly stored or not at all. forget_frames blanks the sources in place and removes none.
struct Source {
    long long frames = 0;
    _source_frame record{};
    std::vector<uint8_t> planes[3];
    uint32_t checksum = 0;
};

// The mutex guards both maps, the stray count and the contents of each Source. by_name owns the
// sources; by_address holds plain pointers to the same objects, so an entry must never outlive its
// owner in by_name. The unique_ptr keeps a source at one address however the maps grow, which is
// what lets that address serve as a handle.
struct Sources {
    std::mutex mtx;
    std::map<std::string, std::unique_ptr<Source>> by_name;
    std::map<const void*, Source*> by_address;
    long long stray = 0;
};

// Never destroyed: sources handed out stay valid for the life of the process.
Sources& sources() {
    // The first call creates the object, and the language makes that safe when several threads
    // arrive at once. As only a pointer is static, no destructor runs at exit, so a thread still
    // delivering frames then finds the mutex and maps intact.
    static Sources* s = new Sources;
    return *s;
}

// A frame with any other format value still has its record stored and is counted, but its planes
// are not copied and its checksum is 0.
constexpr int32_t kFormatI420 = 1;

// Copies the visible rows of the three I420 planes and checksums the copy.
void take_copy(Source& source, const _source_frame& frame) {
    // This copies the plane pointers as they were delivered, not the pixels behind them. The
    // pixels go into source.planes, because the sender may reuse its buffers once output_frame has
    // returned.
    source.record = frame;
    // The two chroma planes have half the rows, rounded up so that an odd height keeps its last
    // row: height 480 gives 480, 240, 240 and height 5 gives 5, 3, 3.
    int rows[3] = {static_cast<int>(frame.height), static_cast<int>((frame.height + 1) / 2),
                   static_cast<int>((frame.height + 1) / 2)};
    // An entry stays null, with stride 0, for a plane that is not copied below.
    const uint8_t* copies[3] = {};
    int strides[3] = {};
    for (int p = 0; p < 3; ++p) {
        std::vector<uint8_t>& copy = source.planes[p];
        // Emptying comes before the format test, so a frame without this plane does not leave the
        // pixels of an earlier frame behind.
        copy.clear();
        if (frame.format != kFormatI420 || !frame.planes[p]) continue;
        // Whole rows are taken at the sender's stride, padding included, so the sender's buffer
        // must hold line size times rows bytes. A 640x480 frame with line sizes 640, 320, 320
        // copies 307200, 76800 and 76800 bytes.
        copy.assign(frame.planes[p], frame.planes[p] + static_cast<size_t>(frame.line_sizes[p]) * rows[p]);
        // The pointer stays valid up to the checksum, since each plane has its own vector and this
        // one is not changed again in this call.
        copies[p] = copy.data();
        strides[p] = static_cast<int>(frame.line_sizes[p]);
    }
    // The checksum is worked out from the copies and not from the sender's planes, so it vouches
    // for what was really stored. Width and height go along because the strides may include
    // padding.
    source.checksum = frame.format == kFormatI420
                          ? simkit::i420_checksum(copies, strides, static_cast<int>(frame.width), static_cast<int>(frame.height))
                          : 0;
}

// The caller must already hold the sources' mutex; locking it here as well would deadlock, as
// std::mutex is not recursive. The address is only compared with the map's keys and never
// followed, so any pointer value may be asked about, null included.
Source* find(const void* address) {
    auto it = sources().by_address.find(address);
    return it == sources().by_address.end() ? nullptr : it->second;
}

// Runs on whatever thread the sender uses and holds the lock for the whole copy, so deliveries
// take turns, even those to different sources. guard keeps an exception, such as a failed
// allocation, from reaching the sender.
void output_frame(obs_source_t* source, const _source_frame* frame) {
    guard([&] {
        // A null frame is dropped before the lookup and so counts neither for a source nor as
        // stray.
        if (!frame) return;
        Sources& s = sources();
        std::lock_guard<std::mutex> lock(s.mtx);
        Source* target = find(source);
        if (!target) {
            ++s.stray;
            return;
        }
        // The copy comes before the count, so a copy that throws is not counted as a delivered
        // frame.
        take_copy(*target, *frame);
        ++target->frames;
    });
}

}  // namespace

// Gives the same address each time for the same name. With create false an unknown name gives null
// and adds nothing. The name must not be null, because the lookup turns it into a std::string.
obs_source_t* rtc_source(const char* name, bool create) {
    Sources& s = sources();
    std::lock_guard<std::mutex> lock(s.mtx);
    auto it = s.by_name.find(name);
    if (it == s.by_name.end()) {
        if (!create) return nullptr;
        it = s.by_name.emplace(name, std::make_unique<Source>()).first;
        // Both maps are filled under one lock, so output_frame cannot meet a source that has a
        // name but no known address yet.
        s.by_address[it->second.get()] = it->second.get();
    }
    // The handle is really the address of a Source, so nothing may use it as a true obs_source_t;
    // find turns it back by comparing addresses.
    return reinterpret_cast<obs_source_t*>(it->second.get());
}

// output_frame has internal linkage, so other source files can reach it only through this pointer.
output_frame_func_t output_function() { return &output_frame; }

void forget_frames() {
    Sources& s = sources();
    std::lock_guard<std::mutex> lock(s.mtx);
    // Assigning a blank Source resets count, record, planes and checksum while the object stays
    // where it is. Clearing the maps instead would free sources whose addresses callers still
    // hold.
    for (auto& entry : s.by_name) *entry.second = Source{};
    s.stray = 0;
}

}  // namespace capsim

using capsim::guard;

CAPSIM_API void* capsim_add_rtc_source(const char* name) {
    // Tested here because rtc_source cannot take a null name.
    if (!name) return nullptr;
    return guard([&] { return static_cast<void*>(capsim::rtc_source(name, true)); });
}

// Runs a query on the source at that address (null when it is none) under the sources' lock.
template <typename F>
auto with_source(void* address, F&& query) {
    return guard([&] {
        capsim::Sources& s = capsim::sources();
        std::lock_guard<std::mutex> lock(s.mtx);
        // The query runs with the lock held, so it must not call rtc_source, forget_frames or the
        // output function, which lock the same mutex. The pointer it gets should not be kept
        // beyond the call.
        return query(capsim::find(address));
    });
}

CAPSIM_API long long capsim_frame_count(void* source) {
    // A known source without frames gives 0, which sets it apart from the -1 of an unknown
    // address.
    return with_source(source, [](capsim::Source* found) { return found ? found->frames : -1LL; });
}

CAPSIM_API int capsim_last_record(void* source, void* out) {
    return with_source(source, [&](capsim::Source* found) {
        // The frame count tells whether a record exists: before the first frame, and again after
        // forget_frames, the stored record is only zeros.
        if (!found || found->frames == 0 || !out) return -1;
        // The caller's buffer must have room for the whole record. The plane pointers inside it
        // are the sender's and may no longer be valid, so they are good for comparing but not for
        // reading pixels.
        std::memcpy(out, &found->record, sizeof found->record);
        return 0;
    });
}

CAPSIM_API unsigned int capsim_last_frame_checksum(void* source) {
    // An unknown address also gives 0, as does a last frame in another format, so 0 alone does not
    // tell these cases apart; capsim_frame_count does so for the address.
    return with_source(source, [](capsim::Source* found) { return found ? found->checksum : 0u; });
}

CAPSIM_API long long capsim_stray_frames(void) {
    // The stray count belongs to no single source, so this takes the lock itself instead of going
    // through with_source.
    return guard([] {
        capsim::Sources& s = capsim::sources();
        std::lock_guard<std::mutex> lock(s.mtx);
        return s.stray;
    });
}
