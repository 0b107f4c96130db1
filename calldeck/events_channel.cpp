// Channel and connection events. Texts reach log lines escaped (log_text) and the host unchanged.
#include "app.h"
#include "py_handler.h"
#include "smplog.h"

using namespace agora::rtc;

void PyAgoraEventHandler::onWarning(int warn, const char* msg) {
    SMP_LOG(smplog::SMP_WARN, "Warning! %s Callback, code:%d, desc:%s", "onWarning", warn, log_text(msg).c_str());
    // The unit s measures msg with strlen, so the text must end in a zero byte. A null msg becomes
    // None in the tuple.
    _Deliver("onWarning", 0, {{"warn", warn}, {"msg", msg}}, "is", warn, msg);
}

void PyAgoraEventHandler::onError(int err, const char* msg) {
    SMP_LOG(smplog::SMP_ERROR, "!!Error!! %s Callback, code:%d, desc:%s", "onError", err, log_text(msg).c_str());
    _Deliver("onError", 0, {{"warn", err}, {"msg", msg}}, "is", err, msg);
}

void PyAgoraEventHandler::onJoinChannelSuccess(const char* channel, uid_t uid, int elapsed) {
    SMP_LOG(smplog::SMP_INFO, "%s[%s] callback, uid:%u, elapsed:%d", "onJoinChannelSuccess",
            log_text(channel).c_str(), uid, elapsed);
    // The engine's id wins: a join with 0 lets the engine choose, and local frames follow it.
    const unsigned int stored = parentApp->GetUid();
    // With a stored id of 0 and a callback uid of 7, the warning is logged and 7 is stored. When
    // the two agree, neither happens. The update comes before _Deliver, so the app already holds
    // the engine's id when the event is handed on.
    if (stored != uid) {
        SMP_LOG(smplog::SMP_WARN, "JoinChannel's uid[%u] != Callback's uid[%u], reset the UID to %u", stored, uid,
                uid);
        parentApp->SetUid(uid);
    }
    _Deliver("onJoinChannelSuccess", 1, {{"channel", channel}, {"uid", uid}, {"elapsed", elapsed}}, "sIi", channel,
             uid, elapsed);
}

void PyAgoraEventHandler::onRejoinChannelSuccess(const char* channel, uid_t uid, int elapsed) {
    SMP_LOG(smplog::SMP_INFO, "%s[%s] callback, uid:%u, elapsed:%d", "onRejoinChannelSuccess",
            log_text(channel).c_str(), uid, elapsed);
    // Sends the same three values as onJoinChannelSuccess, but leaves the id stored in the app
    // alone.
    _Deliver("onRejoinChannelSuccess", 1, {{"channel", channel}, {"uid", uid}, {"elapsed", elapsed}}, "sIi",
             channel, uid, elapsed);
}

void PyAgoraEventHandler::onLeaveChannel(const RtcStats& s) {
    log_rtc_stats(smplog::SMP_INFO, "onLeaveChannel", s);
    _Deliver("onLeaveChannel", 1,
             {{"duration", s.duration},
              {"txBytes", s.txBytes},
              {"rxBytes", s.rxBytes},
              {"txAudioBytes", s.txAudioBytes},
              {"txVideoBytes", s.txVideoBytes},
              {"rxAudioBytes", s.rxAudioBytes},
              {"rxVideoBytes", s.rxVideoBytes},
              {"txKBitRate", int(s.txKBitRate)},
              {"rxKBitRate", int(s.rxKBitRate)},
              {"rxAudioKBitRate", int(s.rxAudioKBitRate)},
              {"txAudioKBitRate", int(s.txAudioKBitRate)},
              {"rxVideoKBitRate", int(s.rxVideoKBitRate)},
              {"txVideoKBitRate", int(s.txVideoKBitRate)},
              {"lastmileDelay", int(s.lastmileDelay)},
              {"txPacketLossRate", int(s.txPacketLossRate)},
              {"rxPacketLossRate", int(s.rxPacketLossRate)},
              {"userCount", s.userCount},
              {"cpuAppUsage", s.cpuAppUsage},
              {"cpuTotalUsage", s.cpuTotalUsage}},
             "IIIIIIIHHHHHHHHHIdd", s.duration, s.txBytes, s.rxBytes, s.txAudioBytes, s.txVideoBytes, s.rxAudioBytes,
             s.rxVideoBytes, s.txKBitRate, s.rxKBitRate, s.rxAudioKBitRate, s.txAudioKBitRate, s.rxVideoKBitRate,
             s.txVideoKBitRate, s.lastmileDelay, s.txPacketLossRate, s.rxPacketLossRate, s.userCount,
             s.cpuAppUsage, s.cpuTotalUsage);
}

void PyAgoraEventHandler::onClientRoleChanged(CLIENT_ROLE_TYPE oldRole, CLIENT_ROLE_TYPE newRole) {
    SMP_LOG(smplog::SMP_INFO, "%s callback, oldRole:%d, newRole:%d", "onClientRoleChanged", oldRole, newRole);
    // The old role comes before the new one, in the tuple as in the named list. A change from role
    // 2 to role 1 gives (2, 1).
    _Deliver("onClientRoleChanged", 1, {{"oldRole", int(oldRole)}, {"newRole", int(newRole)}}, "ii", int(oldRole),
             int(newRole));
}

void PyAgoraEventHandler::onUserJoined(uid_t uid, int elapsed) {
    SMP_LOG(smplog::SMP_INFO, "%s callback, uid:%u, elapsed:%d", "onUserJoined", uid, elapsed);
    _Deliver("onUserJoined", 1, {{"uid", uid}, {"elapsed", elapsed}}, "Ii", uid, elapsed);
}

void PyAgoraEventHandler::onUserOffline(uid_t uid, USER_OFFLINE_REASON_TYPE reason) {
    SMP_LOG(smplog::SMP_INFO, "%s callback, uid:%u, reason:%d", "onUserOffline", uid, reason);
    // The reason travels as its plain number, so a listener compares it with the numeric values of
    // the engine's enumeration.
    _Deliver("onUserOffline", 1, {{"uid", uid}, {"reason", int(reason)}}, "Ii", uid, int(reason));
}

void PyAgoraEventHandler::onConnectionInterrupted() {
    SMP_LOG(smplog::SMP_INFO, "%s callback", "onConnectionInterrupted");
    _Deliver("onConnectionInterrupted", 1, {}, "()");
}

void PyAgoraEventHandler::onConnectionLost() {
    SMP_LOG(smplog::SMP_INFO, "%s callback", "onConnectionLost");
    _Deliver("onConnectionLost", 1, {}, "()");
}

void PyAgoraEventHandler::onConnectionBanned() {
    SMP_LOG(smplog::SMP_INFO, "%s callback", "onConnectionBanned");
    _Deliver("onConnectionBanned", 1, {}, "()");
}

// Writes a debug log line and stops there: without a _Deliver call, neither a callable nor an
// event message learns of it.
void PyAgoraEventHandler::onApiCallExecuted(int err, const char* api, const char* result) {
    SMP_LOG(smplog::SMP_DEBUG, "%s callback, err:%d, api:%s, result:%s", "onApiCallExecuted", err,
            log_text(api).c_str(), log_text(result).c_str());
}

void PyAgoraEventHandler::onRequestToken() {
    SMP_LOG(smplog::SMP_INFO, "%s callback", "onRequestToken");
    _Deliver("onRequestToken", 1, {}, "()");
}

void PyAgoraEventHandler::onTokenPrivilegeWillExpire(const char* token) {
    // The log line holds just the event name. The token itself goes to the host through _Deliver
    // and is kept out of the log.
    SMP_LOG(smplog::SMP_INFO, "%s callback", "onTokenPrivilegeWillExpire");
    _Deliver("onTokenPrivilegeWillExpire", 1, {{"token", token}}, "(s)", token);
}

void PyAgoraEventHandler::onConnectionStateChanged(CONNECTION_STATE_TYPE state, CONNECTION_CHANGED_REASON_TYPE reason) {
    SMP_LOG(smplog::SMP_INFO, "%s callback", "onConnectionStateChanged");
    // The log line above names the event without its values, so state and reason are found in the
    // delivered event, in that order.
    _Deliver("onConnectionStateChanged", 1, {{"state", int(state)}, {"reason", int(reason)}}, "ii", int(state),
             int(reason));
}

void PyAgoraEventHandler::onNetworkTypeChanged(NETWORK_TYPE type) {
    SMP_LOG(smplog::SMP_INFO, "%s callback, NETWORK_TYPE:%d", "onNetworkTypeChanged", type);
    _Deliver("onNetworkTypeChanged", 1, {{"type", int(type)}}, "(i)", int(type));
}

void PyAgoraEventHandler::onLocalUserRegistered(uid_t uid, const char* userAccount) {
    SMP_LOG(smplog::SMP_INFO, "%s callback, uid:%u, user_account:%s", "onLocalUserRegistered", uid,
            log_text(userAccount).c_str());
    // The account is the second value, after the uid, and a null one reaches a callable as None.
    _Deliver("onLocalUserRegistered", 1, {{"uid", uid}, {"userAccount", userAccount}}, "Is", uid, userAccount);
}

void PyAgoraEventHandler::onUserInfoUpdated(uid_t uid, const UserInfo& info) {
    SMP_LOG(smplog::SMP_INFO, "%s callback, uid:%u, user_account:%s", "onUserInfoUpdated", uid,
            log_text(info.userAccount).c_str());
    // Of info, userAccount is the one field used; the uid comes from the separate parameter. The
    // event has the same shape as onLocalUserRegistered, so one listener routine can read both.
    _Deliver("onUserInfoUpdated", 1, {{"uid", uid}, {"userAccount", info.userAccount}}, "Is", uid,
             info.userAccount);
}
