// Channel operations; tokens and the encryption secret never reach an argument line, and host
// texts reach it escaped (log_text), so that no channel name or account can forge a log line.
#include <string>

#include "app.h"
#include "smplog.h"

using agora::rtc::UserInfo;

// Forwards channel work to the engine: joining and leaving, roles, user accounts, network tests,
// encryption, data streams and fallback options. A method with arguments hands _Op a lambda
// holding the engine call, then a log format and its values, of which the first is the operation's
// name; a method without arguments hands _Call the name and the lambda. The lambdas capture by
// reference and the escaped texts are temporaries of the return statement, so both are valid just
// while that call runs and must not be kept for later. JoinChannel also keeps the stored user id
// in step with the id it joins with.
int AgoraApp::SetChannelProfile(agora::rtc::CHANNEL_PROFILE_TYPE profile) {
    return _Op([&] { return engine->setChannelProfile(profile); }, "%s Args:%d", "SetChannelProfile", profile);
}

int AgoraApp::SetClientRole(agora::rtc::CLIENT_ROLE_TYPE role) {
    return _Op([&] { return engine->setClientRole(role); }, "%s Args:%d", "SetClientRole", role);
}

// The stored id is changed before the engine is asked to join, and it is not put back here if the
// join fails. With 5 stored and 9 passed, the line shows origin:5, now:9 and 9 is stored; when
// both are equal, nothing is logged or stored at this step.
int AgoraApp::JoinChannel(const char* token, const char* channelId, const char* info, unsigned int userId) {
    const unsigned int stored = GetUid();
    if (stored != userId) {
        SMP_LOG(smplog::SMP_INFO, "ID not equal, origin:%u, now:%u", stored, userId);
        SetUid(userId);
    }
    return _Op([&] { return engine->joinChannel(token, channelId, info, userId); },
               "%s Args:[channel:%s], [info:%s], [uid:%u]", "JoinChannel", log_text(channelId).c_str(),
               log_text(info).c_str(), userId);
}

// Unlike JoinChannel, this takes no user id and leaves the stored one alone.
int AgoraApp::SwitchChannel(const char* token, const char* channelId) {
    return _Op([&] { return engine->switchChannel(token, channelId); }, "%s Args: [channelID:%s]",
               "SwitchChannel", log_text(channelId).c_str());
}

int AgoraApp::LeaveChannel() {
    return _Call("LeaveChannel", [&] { return engine->leaveChannel(); });
}

int AgoraApp::RenewToken(const char* token) {
    return _Op([&] { return engine->renewToken(token); }, "%s Args:", "RenewToken");
}

// The value is a connection state cast from the engine's enum, not an error code, so a non-zero
// number here does not mean failure.
int AgoraApp::GetConnectionState() {
    return _Call("GetConnectionState", [&] { return static_cast<int>(engine->getConnectionState()); });
}

int AgoraApp::RegisterLocalUserAccount(const char* appId, const char* userAccount) {
    return _Op([&] { return engine->registerLocalUserAccount(appId, userAccount); },
               "%s Args: [appID:%s], [UserAccount:%s]", "RegisterLocalUserAccount", log_text(appId).c_str(),
               log_text(userAccount).c_str());
}

// The user is named by a text account, so there is no numeric id to compare, and this method does
// not call SetUid.
int AgoraApp::JoinChannelWithUserAccount(const char* token, const char* channelId, const char* userAccount) {
    return _Op([&] { return engine->joinChannelWithUserAccount(token, channelId, userAccount); },
               "%s Args: [channelId:%s], [UserAccount:%s]", "JoinChannelWithUserAccount",
               log_text(channelId).c_str(), log_text(userAccount).c_str());
}

int AgoraApp::GetUserInfoByUserAccount(const char* userAccount) {
    return _Op(
        [&] {
            // The engine needs a record to write into. It lives inside the lambda and ends with
            // it, so the result code is what leaves the lambda, not the user's data.
            UserInfo record;
            return engine->getUserInfoByUserAccount(userAccount, &record);
        },
        "%s Args: [UserAccount:%s]", "GetUserInfoByUserAccount", log_text(userAccount).c_str());
}

int AgoraApp::GetUserInfoByUid(unsigned int userId) {
    return _Op(
        [&] {
            UserInfo record;
            return engine->getUserInfoByUid(userId, &record);
        },
        "%s Args: [UID:%u]", "GetUserInfoByUid", userId);
}

int AgoraApp::StartEchoTest() {
    return _Call("StartEchoTest", [&] { return engine->startEchoTest(); });
}

int AgoraApp::StopEchoTest() {
    return _Call("StopEchoTest", [&] { return engine->stopEchoTest(); });
}

int AgoraApp::EnableLastmileTest() {
    return _Call("EnableLastmileTest", [&] { return engine->enableLastmileTest(); });
}

int AgoraApp::DisableLastmileTest() {
    return _Call("DisableLastmileTest", [&] { return engine->disableLastmileTest(); });
}

int AgoraApp::StartLastmileProbeTest(bool probeUplink, bool probeDownlink, unsigned int expectedUplinkBitrate,
                                     unsigned int expectedDownlinkBitrate) {
    return _Op(
        [&] {
            // The lambda sets the four fields from the captured arguments, so the engine gets the
            // bitrates as unsigned values. The casts to int further down serve the %d of the log
            // line alone: a bitrate of 3000000000 reaches the engine unchanged but is logged as
            // -1294967296.
            agora::rtc::LastmileProbeConfig config;
            config.probeUplink = probeUplink;
            config.probeDownlink = probeDownlink;
            config.expectedUplinkBitrate = expectedUplinkBitrate;
            config.expectedDownlinkBitrate = expectedDownlinkBitrate;
            return engine->startLastmileProbeTest(config);
        },
        "%s Args: [probeUplink:%d, probeDownlinkd:%d, expectedUplinkBitrate:%d, expectedDownlinkBitrate:%d]",
        "StartLastmileProbeTest", probeUplink, probeDownlink, static_cast<int>(expectedUplinkBitrate),
        static_cast<int>(expectedDownlinkBitrate));
}

int AgoraApp::StopLastmileProbeTest() {
    return _Call("StopLastmileProbeTest", [&] { return engine->stopLastmileProbeTest(); });
}

int AgoraApp::SetEncryptionSecret(const char* secret) {
    return _Op([&] { return engine->setEncryptionSecret(secret); }, "%s Args:", "SetEncryptionSecret");
}

int AgoraApp::SetEncryptionMode(const char* mode) {
    return _Op([&] { return engine->setEncryptionMode(mode); }, "%s Args:%s", "SetEncryptionMode",
               log_text(mode).c_str());
}

int AgoraApp::EnableWebSdkInteroperability(bool enabled) {
    // The parameter text is JSON, so the flag has to be the word true or false, not 1 or 0. Both
    // settings get the same word: with enabled set, the text ends up with :true after each key.
    // The log line still shows the flag as a number.
    const char* flag = enabled ? "true" : "false";
    return _Op(
        [&] {
            return parameters->setParameters(
                "{\"rtc.video.web_h264_interop_enable\":%s,\"che.video.web_h264_interop_enable\":%s}", flag, flag);
        },
        "%s Args:%d", "EnableWebSdkInteroperability", enabled);
}

// The log values are worked out before _Op starts, so value shows what *streamId held before the
// engine wrote the new id: a caller who passes a variable holding 7 sees value:7, whatever id
// comes back. A null pointer is logged as 0 and still handed to the engine.
int AgoraApp::CreateDataStream(int* streamId, bool reliable, bool ordered) {
    return _Op([&] { return engine->createDataStream(streamId, reliable, ordered); },
               "%s Args:[addr:%p, value:%d], [reliable:%d], [order:%d]", "CreateDataStream",
               static_cast<void*>(streamId), streamId ? *streamId : 0, reliable, ordered);
}

int AgoraApp::SendStreamMessage(int streamId, const char* data, size_t length) {
    // The data need not end in a zero byte: the line shows at most length bytes of it.
    const std::string shown = data ? log_text(data, length) : std::string("(null)");
    // The engine gets the raw data and length; the escaped copy is for the log. The length is cast
    // because size_t differs in width between 32-bit and 64-bit builds, while %llu needs an
    // unsigned long long.
    return _Op([&] { return engine->sendStreamMessage(streamId, data, length); },
               "%s Args:[sid:%d], [data:%s], [len:%llu]", "SendStreamMessage", streamId, shown.c_str(),
               static_cast<unsigned long long>(length));
}

int AgoraApp::StopChannelMediaRelay() {
    return _Call("StopChannelMediaRelay", [&] { return engine->stopChannelMediaRelay(); });
}

int AgoraApp::SetLocalPublishFallbackOption(agora::rtc::STREAM_FALLBACK_OPTIONS option) {
    return _Op([&] { return engine->setLocalPublishFallbackOption(option); }, "%s Args: [option:%d]",
               "SetLocalPublishFallbackOption", option);
}

int AgoraApp::SetRemoteSubscribeFallbackOption(agora::rtc::STREAM_FALLBACK_OPTIONS option) {
    return _Op([&] { return engine->setRemoteSubscribeFallbackOption(option); }, "%s Args: [option:%d]",
               "SetRemoteSubscribeFallbackOption", option);
}

int AgoraApp::SetRemoteUserPriority(unsigned int userId, agora::rtc::PRIORITY_TYPE priority) {
    return _Op([&] { return engine->setRemoteUserPriority(userId, priority); }, "%s Args: [UID:%u, priority:%d]",
               "SetRemoteUserPriority", userId, priority);
}
