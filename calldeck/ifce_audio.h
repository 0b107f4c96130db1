// The audio exports: one row each, X(result, C name, (C parameters), call on the engine owner).
// The engine's enumerations cross the interface as int and reach the engine unchanged.
#pragma once

// Gives a C host the engine owner's audio operations: switches, volumes, mutes, voice effects,
// file mixing, sound effects, recording and raw-frame settings. A call enters its export, takes
// g_mtx in ifce::call, converts integers to the engine's enumerations where the row casts them,
// and returns what the AgoraApp method gives. Every row has the result type int, so an exception
// reaches the host as -1. The mutex is not recursive, so no method called from here may call an
// export on the same thread. The row agora_enable_audio picks between two methods by its flag:
// true runs EnableAudio, false runs DisableAudio.
#define CALLDECK_EXPORTS_AUDIO(X)                                                                                   \
    X(int, agora_enable_audio, (bool enabled), enabled ? app.EnableAudio() : app.DisableAudio())                    \
    X(int, agora_set_audio_profile, (int profile, int scenario),                                                    \
      app.SetAudioProfile(agora::rtc::AUDIO_PROFILE_TYPE(profile), agora::rtc::AUDIO_SCENARIO_TYPE(scenario)))      \
    X(int, agora_enable_local_audio, (bool enabled), app.EnableLocalAudio(enabled))                                 \
    X(int, agora_adjust_recording_signal_volume, (int volume), app.AdjustRecordingSignalVolume(volume))             \
    X(int, agora_adjust_playback_signal_volume, (int volume), app.AdjustPlaybackSignalVolume(volume))               \
    X(int, agora_set_in_ear_monitoring_volume, (int volume), app.SetInEarMonitoringVolume(volume))                  \
    X(int, agora_enable_audio_volume_indication, (int interval, int smooth),                                        \
      app.EnableAudioVolumeIndication(interval, smooth))                                                            \
    X(int, agora_mute_local_audio_stream, (bool mute), app.MuteLocalAudioStream(mute))                              \
    X(int, agora_mute_remote_audio_stream, (unsigned int uid, bool mute), app.MuteRemoteAudioStream(uid, mute))     \
    X(int, agora_mute_all_remote_audio_streams, (bool mute), app.MuteAllRemoteAudioStreams(mute))                   \
    X(int, agora_set_default_mute_all_remote_audio_streams, (bool mute),                                            \
      app.SetDefaultMuteAllRemoteAudioStreams(mute))                                                                \
    X(int, agora_set_local_voice_pitch, (double pitch), app.SetLocalVoicePitch(pitch))                              \
    X(int, agora_set_local_voice_equalization, (int band, int gain),                                                \
      app.SetLocalVoiceEqualization(agora::rtc::AUDIO_EQUALIZATION_BAND_FREQUENCY(band), gain))                     \
    X(int, agora_set_local_voice_reverb, (int reverbType, int value),                                               \
      app.SetLocalVoiceReverb(agora::rtc::AUDIO_REVERB_TYPE(reverbType), value))                                    \
    X(int, agora_set_local_voice_changer, (int preset),                                                             \
      app.SetLocalVoiceChanger(agora::rtc::VOICE_CHANGER_PRESET(preset)))                                           \
    X(int, agora_set_local_voice_reverb_preset, (int preset),                                                       \
      app.SetLocalVoiceReverbPreset(agora::rtc::AUDIO_REVERB_PRESET(preset)))                                       \
    X(int, agora_enable_sound_position_indication, (bool enabled), app.EnableSoundPositionIndication(enabled))      \
    X(int, agora_set_remote_voice_position, (unsigned int uid, double pan, double gain),                            \
      app.SetRemoteVoicePosition(uid, pan, gain))                                                                   \
    X(int, agora_start_audio_mixing, (const char* path, bool loopback, bool replace, int cycle),                    \
      app.StartAudioMixing(path, loopback, replace, cycle))                                                         \
    X(int, agora_stop_audio_mixing, (void), app.StopAudioMixing())                                                  \
    X(int, agora_pause_audio_mixing, (void), app.PauseAudioMixing())                                                \
    X(int, agora_resume_audio_mixing, (void), app.ResumeAudioMixing())                                              \
    X(int, agora_adjust_audio_mixing_volume, (int volume), app.AdjustAudioMixingVolume(volume))                     \
    X(int, agora_get_audio_mixing_duration, (void), app.GetAudioMixingDuration())                                   \
    X(int, agora_get_audio_mixing_current_position, (void), app.GetAudioMixingCurrentPosition())                    \
    X(int, agora_set_audio_mixing_position, (int ms), app.SetAudioMixingPosition(ms))                               \
    X(int, agora_adjust_audio_mixing_playout_volume, (int volume), app.AdjustAudioMixingPlayoutVolume(volume))      \
    X(int, agora_adjust_audio_mixing_publish_volume, (int volume), app.AdjustAudioMixingPublishVolume(volume))      \
    X(int, agora_get_audio_mixing_playout_volume, (void), app.GetAudioMixingPlayoutVolume())                        \
    X(int, agora_get_audio_mixing_publish_volume, (void), app.GetAudioMixingPublishVolume())                        \
    X(int, agora_get_effects_volume, (void), app.GetEffectsVolume())                                                \
    X(int, agora_set_effects_volume, (int volume), app.SetEffectsVolume(volume))                                    \
    X(int, agora_set_volume_of_effect, (int soundId, int volume), app.SetVolumeOfEffect(soundId, volume))           \
    X(int, agora_play_effect,                                                                                       \
      (int soundId, const char* path, int loopCount, double pitch, double pan, int gain, bool publish),             \
      app.PlayEffect(soundId, path, loopCount, pitch, pan, gain, publish))                                          \
    X(int, agora_stop_effect, (int soundId), app.StopEffect(soundId))                                               \
    X(int, agora_stop_all_effects, (void), app.StopAllEffects())                                                    \
    X(int, agora_preload_effect, (int soundId, const char* path), app.PreloadEffect(soundId, path))                 \
    X(int, agora_unload_effect, (int soundId), app.UnloadEffect(soundId))                                           \
    X(int, agora_pause_effect, (int soundId), app.PauseEffect(soundId))                                             \
    X(int, agora_pause_all_effects, (void), app.PauseAllEffects())                                                  \
    X(int, agora_resume_effect, (int soundId), app.ResumeEffect(soundId))                                           \
    X(int, agora_resume_all_effects, (void), app.ResumeAllEffects())                                                \
    X(int, agora_start_audio_recording, (const char* path, int quality),                                            \
      app.StartAudioRecording(path, agora::rtc::AUDIO_RECORDING_QUALITY_TYPE(quality)))                             \
    X(int, agora_stop_audio_recording, (void), app.StopAudioRecording())                                            \
    X(int, agora_enable_loopback_recording, (bool enabled), app.EnableLoopbackRecording(enabled))                   \
    X(int, agora_set_recording_audio_frame_parameters, (int sampleRate, int channel, int mode, int samplesPerCall), \
      app.SetRecordingAudioFrameParameters(sampleRate, channel, agora::rtc::RAW_AUDIO_FRAME_OP_MODE_TYPE(mode),     \
                                           samplesPerCall))                                                         \
    X(int, agora_set_playback_audio_frame_parameters, (int sampleRate, int channel, int mode, int samplesPerCall),  \
      app.SetPlaybackAudioFrameParameters(sampleRate, channel, agora::rtc::RAW_AUDIO_FRAME_OP_MODE_TYPE(mode),      \
                                          samplesPerCall))                                                          \
    X(int, agora_set_mixed_audio_frame_parameters, (int sampleRate, int samplesPerCall),                            \
      app.SetMixedAudioFrameParameters(sampleRate, samplesPerCall))                                                 \
    X(int, agora_start_audio_device_loopback_test, (int indicationInterval),                                        \
      app.StartAudioDeviceLoopbackTest(indicationInterval))                                                         \
    X(int, agora_stop_audio_device_loopback_test, (void), app.StopAudioDeviceLoopbackTest())                        \
    X(int, agora_get_mic_realtime_vol, (void), app.GetMicRealtimeVol())

extern "C" {
// Each row becomes a prototype here, for instance int agora_stop_effect(int soundId); and the same
// row later yields the definition, which keeps the two in step. This header includes nothing, so
// CALLDECK_DECLARE_EXPORT must already be defined: ifce.h defines it before it includes this
// header, and is therefore the one to include. C linkage allows no overloads, so a new row needs a
// name that no other family uses. A // comment put inside the row list would swallow the rows
// below it, because the backslashes join the lines before comments are removed.
CALLDECK_EXPORTS_AUDIO(CALLDECK_DECLARE_EXPORT)
}
