// The channel exports: one row each (result, C name, C parameters, call on the engine owner).
#pragma once

#include "ifce.h"

// Lets a C host join, leave and switch channels, renew tokens, send data-stream messages, look up
// users and run connection tests. Each export forwards its arguments to one AgoraApp method under
// the frame's lock and hands back that method's int, or -1 after an exception. Strings and the
// streamId pointer go through as the raw pointers the host passed; this layer neither copies nor
// checks them, so null handling rests with the method called. The echo-test and lastmile-test rows
// fold a start and a stop method into one export, chosen by the flag.
#define CALLDECK_EXPORTS_CHANNEL(X)                                                                         \
    X(int, agora_set_channel_profile, (int profile),                                                        \
      app.SetChannelProfile(agora::rtc::CHANNEL_PROFILE_TYPE(profile)))                                     \
    X(int, agora_set_client_role, (int role), app.SetClientRole(agora::rtc::CLIENT_ROLE_TYPE(role)))        \
    X(int, agora_join_channel, (const char* token, const char* channelId, const char* info, unsigned int uid), \
      app.JoinChannel(token, channelId, info, uid))                                                         \
    X(int, agora_leave_channel, (void), app.LeaveChannel())                                                 \
    X(int, agora_renew_token, (const char* token), app.RenewToken(token))                                   \
    X(int, agora_enable_web_sdk_interoperability, (bool enabled), app.EnableWebSdkInteroperability(enabled)) \
    X(int, agora_run_echo_test, (bool start), start ? app.StartEchoTest() : app.StopEchoTest())             \
    X(int, agora_run_lastmile_test, (bool enable),                                                          \
      enable ? app.EnableLastmileTest() : app.DisableLastmileTest())                                        \
    X(int, agora_set_encryption_secret, (const char* secret), app.SetEncryptionSecret(secret))              \
    X(int, agora_set_encryption_mode, (const char* mode), app.SetEncryptionMode(mode))                      \
    X(int, agora_create_data_stream, (int* streamId, bool reliable, bool ordered),                          \
      app.CreateDataStream(streamId, reliable, ordered))                                                    \
    X(int, agora_send_stream_message, (int streamId, const char* data, unsigned int length),                \
      app.SendStreamMessage(streamId, data, size_t(length)))                                                \
    X(int, agora_switch_channel, (const char* token, const char* channelId), app.SwitchChannel(token, channelId)) \
    X(int, agora_get_connection_state, (void), app.GetConnectionState())                                    \
    X(int, agora_register_local_user_account, (const char* appId, const char* userAccount),                 \
      app.RegisterLocalUserAccount(appId, userAccount))                                                     \
    X(int, agora_join_channel_with_user_account, (const char* token, const char* channelId, const char* userAccount), \
      app.JoinChannelWithUserAccount(token, channelId, userAccount))                                        \
    X(int, agora_get_user_info_by_user_account, (const char* userAccount),                                  \
      app.GetUserInfoByUserAccount(userAccount))                                                            \
    X(int, agora_get_user_info_by_uid, (unsigned int uid), app.GetUserInfoByUid(uid))                       \
    X(int, agora_stop_channel_media_relay, (void), app.StopChannelMediaRelay())                             \
    X(int, agora_set_local_publish_fallback_option, (int option),                                           \
      app.SetLocalPublishFallbackOption(agora::rtc::STREAM_FALLBACK_OPTIONS(option)))                       \
    X(int, agora_set_remote_subscribe_fallback_option, (int option),                                        \
      app.SetRemoteSubscribeFallbackOption(agora::rtc::STREAM_FALLBACK_OPTIONS(option)))                    \
    X(int, agora_set_remote_user_priority, (unsigned int uid, int priority),                                \
      app.SetRemoteUserPriority(uid, agora::rtc::PRIORITY_TYPE(priority)))                                  \
    X(int, agora_start_lastmile_probe_test,                                                                 \
      (bool probeUplink, bool probeDownlink, unsigned int expectedUplinkBitrate,                            \
       unsigned int expectedDownlinkBitrate),                                                               \
      app.StartLastmileProbeTest(probeUplink, probeDownlink, expectedUplinkBitrate, expectedDownlinkBitrate)) \
    X(int, agora_stop_lastmile_probe_test, (void), app.StopLastmileProbeTest())

extern "C" {
CALLDECK_EXPORTS_CHANNEL(CALLDECK_DECLARE_EXPORT)
}
