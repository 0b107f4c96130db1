// The exports of the device family: one row per C function (see ifce.h for the row's form).
#pragma once

#include "ifce.h"

// Lets a C host list, choose, count, mute, set the volume of and test devices, with one AgoraApp
// call behind each export. Results are mixed: int rows return -1 after an exception and bool rows
// return false. For agora_is_audio_device_mute, false can therefore mean "not muted" or "the call
// threw", and only the ERROR line tells them apart. The device type stays a plain int all the way
// to the method.
#define CALLDECK_EXPORTS_DEVICES(X)                                                                        \
    X(int, agora_enum_device, (char* buffer, int size, int type),                                         \
      app.EnumDevice(buffer, static_cast<long long>(size), type))                                          \
    X(bool, agora_set_device, (const char* deviceId, int type), app.SetDevice(deviceId, type))            \
    X(int, agora_get_device_count, (int type), app.GetDeviceCount(type))                                   \
    X(int, agora_set_audio_device_vol, (int volume, int type), app.SetAudioDeviceVol(volume, type))       \
    X(int, agora_get_audio_device_vol, (int type), app.GetAudioDeviceVol(type))                            \
    X(bool, agora_is_audio_device_mute, (int type), app.IsAudioDeviceMute(type))                           \
    X(bool, agora_set_audio_device_mute, (bool mute, int type), app.SetAudioDeviceMute(mute, type))       \
    X(bool, agora_start_video_device_test, (long long view), app.StartVideoDeviceTest(view))              \
    X(bool, agora_stop_video_device_test, (void), app.StopVideoDeviceTest())                              \
    X(bool, agora_start_playback_device_test, (const char* testAudioFilePath),                            \
      app.StartPlaybackDeviceTest(testAudioFilePath))                                                      \
    X(bool, agora_stop_playback_device_test, (void), app.StopPlaybackDeviceTest())                        \
    X(bool, agora_start_recording_device_test, (int indicationInterval),                                  \
      app.StartRecordingDeviceTest(indicationInterval))                                                    \
    X(bool, agora_stop_recording_device_test, (void), app.StopRecordingDeviceTest())

extern "C" {
// The include of ifce.h above must stay ahead of this line, since it supplies
// CALLDECK_DECLARE_EXPORT. The expansion brings its own semicolons, so none follows here.
CALLDECK_EXPORTS_DEVICES(CALLDECK_DECLARE_EXPORT)
}
