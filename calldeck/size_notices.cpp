// Size notices in Python mode: each new size of a routed user reaches the
// "onCustomVideoSizeChanged" callable from a short thread of its own, one call at a time, in the
// order the sizes changed; a shut-down drops those that have not begun.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <thread>

#include "platform.h"
#include "py_gate.h"
#include "py_handler.h"
#include "smplog.h"

void PyAgoraEventHandler::DropSizeNotices() {
    {
        std::lock_guard<std::mutex> lock(mtx);
        notices.stopped = true;
        notices.firstKept = notices.nextTicket;
        notices.turn = notices.nextTicket;
        // The host was never told these sizes: the users' next frames announce again.
        for (const auto& waiting : notices.waiting) {
            auto entry = sourceMap.find(waiting.first);
            if (entry != sourceMap.end()) {
                entry->second.width = 0;
                entry->second.height = 0;
            }
        }
        notices.waiting.clear();
    }
    notices.changed.notify_all();
}

void PyAgoraEventHandler::WaitForSizeNotice() {
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock<std::mutex> lock(mtx);
    // Nothing tells when the exit closes Python delivery: the wait looks again by itself. A call
    // of an earlier opening of the gate was left behind by its exit: no shut-down waits for it.
    while (notices.caller != std::thread::id() && notices.caller != self && !py_gate::Closed() &&
           py_gate::IsCurrentOpening(notices.callerOpening)) {
        notices.changed.wait_for(lock, std::chrono::milliseconds(10));
    }
}

// The new size of info's user in Python mode, with mtx held: the user's waiting notice takes
// it, or a new notice starts and waits for its turn. False when the notice could not start.
bool PyAgoraEventHandler::_NoticeInPython(RtcObsInfo& info) {
    if (notices.stopped) {
        // Shut down: the size stays untold, so the first frame after the next start-up tells it.
        info.width = 0;
        info.height = 0;
        return true;
    }
    const NoticeSize size{info.width, info.height};
    auto waiting = notices.waiting.find(info.uid);
    if (waiting != notices.waiting.end()) {
        waiting->second = size;
        return true;
    }
    try {
        notices.waiting.emplace(info.uid, size);
        std::thread(_onCustomVideoSizeChanged, this, info.uid, notices.nextTicket).detach();
    } catch (const std::exception& e) {
        notices.waiting.erase(info.uid);
        if (info.unstartedWidth != size.width || info.unstartedHeight != size.height) {
            info.unstartedWidth = size.width;
            info.unstartedHeight = size.height;
            SMP_LOG(smplog::SMP_WARN, "Size notice for UID[%u] at %dx%d not started: %s", info.uid,
                    size.width, size.height, e.what());
        }
        return false;
    }
    ++notices.nextTicket;
    info.unstartedWidth = 0;
    info.unstartedHeight = 0;
    return true;
}

// A size notice's turn: waits (without holding mtx) until every notice with an earlier ticket
// has ended, then takes the size its user's waiting notice carries by now, so that a later
// change starts a new notice; passes the turn on when this one ends, however it ends. A notice
// that a shut-down dropped takes no turn (false).
class PyAgoraEventHandler::NoticeTurn {
public:
    NoticeTurn(PyAgoraEventHandler& handler, unsigned int uid, unsigned long long ticket)
        : handler_(handler), ticket_(ticket) {
        SizeNotices& notices = handler_.notices;
        std::unique_lock<std::mutex> lock(handler_.mtx);
        notices.changed.wait(lock, [&] { return dropped() || its_turn(); });
        if (dropped()) {
            return;
        }
        auto waiting = notices.waiting.find(uid);
        size_ = waiting->second;
        notices.waiting.erase(waiting);
        notices.caller = std::this_thread::get_id();
        notices.callerOpening = py_gate::CurrentOpening();
        taken_ = true;
    }
    ~NoticeTurn() {
        if (!taken_) {
            return;
        }
        SizeNotices& notices = handler_.notices;
        {
            std::lock_guard<std::mutex> lock(handler_.mtx);
            notices.caller = std::thread::id();
            // A shut-down during the call has moved the turn on already.
            notices.turn = std::max(notices.turn, ticket_ + 1);
        }
        notices.changed.notify_all();
    }
    NoticeTurn(const NoticeTurn&) = delete;
    NoticeTurn& operator=(const NoticeTurn&) = delete;
    explicit operator bool() const { return taken_; }
    const NoticeSize& size() const { return size_; }

private:
    bool dropped() const { return ticket_ < handler_.notices.firstKept; }
    bool its_turn() const {
        return ticket_ == handler_.notices.turn && handler_.notices.caller == std::thread::id();
    }

    PyAgoraEventHandler& handler_;
    const unsigned long long ticket_;
    NoticeSize size_{0, 0};
    bool taken_ = false;
};

void PyAgoraEventHandler::_onCustomVideoSizeChanged(PyAgoraEventHandler* handler, unsigned int uid,
                                                    unsigned long long ticket) {
    try {
        NoticeTurn turn(*handler, uid, ticket);
        if (!turn) {
            return;
        }
        const NoticeSize size = turn.size();
        SMP_LOG(smplog::SMP_INFO, "Signal Python UI to update the UID[%u] source frame size to %dx%d",
                uid, size.width, size.height);
        handler->_CallbackInvokeHelper("onCustomVideoSizeChanged", "Iii", uid, size.width, size.height);
    } catch (...) {
        // The interpreter ends this thread: that unwind must reach the thread's start. Nothing
        // else may escape a thread of its own.
        if (platform::current_exception_is_foreign()) throw;
    }
}
