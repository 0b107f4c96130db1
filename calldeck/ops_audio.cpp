// The audio operations of the engine owner: each is the operation recipe with its argument line,
// its one engine call (engine method, parameter key or JSON text, or audio device manager) and
// its conversions.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cmath>
#include <limits>
#include <string>

#include "app.h"
#include "bjsonstr.h"
#include "smplog.h"

namespace {

// Upper end of the range that signal_volume() allows. It bounds the recording and playback signal
// volumes only; the mixing and effect volumes below go to the engine as the host gave them.
constexpr int kSignalVolumeMax = 400;
// The most characters of a parameter text that RtcEngineParameters passes on whole: it formats
// into a 512-byte buffer and cuts a longer text.
constexpr int kParameterTextMax = 510;

// Yields the bare JSON words, so the formats below place it as an unquoted %s. Printing the bool
// with %d would send the number 1 or 0 instead of a JSON boolean.
const char* json_bool(bool value) { return value ? "true" : "false"; }

// A host's file path inside a parameter text: a complete JSON string, quotes included, escaped
// so that no path can end the string early or add members; a null path is the empty text.
std::string json_text(const char* text) { return bjsonstr::JsonValue(text)._raw_value_serialize(); }

// Pulls an out-of-range volume to the nearest end instead of refusing it: 500 becomes 400, -5
// becomes 0, and 100 stays 100.
int signal_volume(int volume) { return std::clamp(volume, 0, kSignalVolumeMax); }

// pitch x 100 truncated toward zero; beyond the int range it saturates and NaN gives 0, so
// that no value of the host's makes the conversion undefined.
int pitch_shift(double pitch) {
    // Cuts the fraction on either side of zero: 1.259 gives 125 and -1.259 gives -125. A product
    // too large for a double becomes infinite and is caught by the range checks below.
    const double shift = std::trunc(pitch * 100.0);
    // NaN needs its own test because it compares false with both limits and would otherwise fall
    // through to the cast.
    if (std::isnan(shift)) {
        return 0;
    }
    // Both int limits are exactly representable as double, so these comparisons are exact and
    // whatever passes them fits an int.
    if (shift <= static_cast<double>(std::numeric_limits<int>::min())) {
        return std::numeric_limits<int>::min();
    }
    // A pitch of 3e7, for example, gives 3e9, which is above 2147483647, so the largest int is
    // returned.
    if (shift >= static_cast<double>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    // Reached only with a whole number strictly between the int limits, so the conversion is well
    // defined.
    return static_cast<int>(shift);
}

}  // namespace

// Formats a parameter text and sends it only if it fits whole, since a JSON text cut in the middle
// would no longer parse. The operations that carry a file path use it, because a path can have any
// length; those that send only numbers and booleans call setObject directly, as their texts stay
// far below the limit. A refused text never reaches the engine, and kInvalidArgument becomes the
// result of the lambda that called this.
int AgoraApp::_SetObjectWhole(const char* name, const char* key, const char* format, ...) {
    // Room for one character more than fits, so that a longer text shows in its length.
    char text[kParameterTextMax + 2];
    // The arguments must match the format in number and type, as with printf. A std::string has to
    // be passed as c_str(), and a temporary one lives until this call returns because it belongs
    // to the caller's full expression.
    va_list values;
    va_start(values, format);
    // vsnprintf never writes past the buffer, yet returns the length the complete text would have
    // had. That return value, not the buffer's content, reveals a text that was cut.
    const int length = std::vsnprintf(text, sizeof text, format, values);
    // Placed ahead of the checks so that each return path below has already closed the argument
    // list.
    va_end(values);
    // A negative result is a formatting error, and the buffer's content can't be relied on then.
    if (length < 0) {
        SMP_LOG(smplog::SMP_WARN, "%s text not formatted", name);
        return kInvalidArgument;
    }
    // A text of 510 characters passes and one of 511 is refused, although 511 and the terminator
    // still fit this buffer. For a PreloadEffect with a one-digit sound id the fixed part takes 25
    // characters, which leaves 485 for the serialised path with its quotes. Escapes count too, so
    // a path with many escaped characters reaches the limit sooner.
    if (length > kParameterTextMax) {
        SMP_LOG(smplog::SMP_WARN, "%s text too long:%d", name, length);
        return kInvalidArgument;
    }
    // The finished text goes in as an argument of "%s" and not as the format, because a percent
    // sign in a host's path would otherwise be read as a conversion.
    return parameters->setObject(key, "%s", text);
}

// Takes the value twice so that the log line shows what the host asked for even where the engine
// gets something else: a recording volume of 500 is logged as 500 and sent as 400. Callers that
// convert nothing pass the same value for both.
int AgoraApp::_AudioSetInt(const char* name, const char* key, int logged, int sent) {
    return _Op([&] { return parameters->setInt(key, sent); }, "%s Args:%d", name, logged);
}

// For booleans that come from the host, hence the argument in the log line. Where the operation
// itself fixes the value, _AudioSwitch is used instead.
int AgoraApp::_AudioSetBool(const char* name, const char* key, bool value) {
    return _Op([&] { return parameters->setBool(key, value); }, "%s Args:%d", name, value);
}

// For operations without arguments, where the value is fixed by the operation: there is nothing to
// log but the name. The value that triggers the action depends on the key, so check it when adding
// a caller.
int AgoraApp::_AudioSwitch(const char* name, const char* key, bool value) {
    return _Call(name, [&] { return parameters->setBool(key, value); });
}

// Folds the engine's two answers, a status code and an output value, into the single int of the C
// interface. A nonzero code is returned in place of the value, so callers must treat the result as
// a reading only when it isn't an error code.
int AgoraApp::_AudioGetInt(const char* name, const char* key) {
    return _Call(name, [&] {
        int value = 0;
        // getInt fills value through a reference; value starts at 0 so that a success which leaves
        // it unwritten still returns a defined number.
        const int code = parameters->getInt(key, value);
        return code != 0 ? code : value;
    });
}

// Audio switches, profile and signal volumes.

int AgoraApp::EnableAudio() {
    return _Call("EnableAudio", [&] { return engine->enableAudio(); });
}

int AgoraApp::DisableAudio() {
    return _Call("DisableAudio", [&] { return engine->disableAudio(); });
}

int AgoraApp::SetAudioProfile(agora::rtc::AUDIO_PROFILE_TYPE profile,
                              agora::rtc::AUDIO_SCENARIO_TYPE scenario) {
    return _Op([&] { return engine->setAudioProfile(profile, scenario); },
               "%s Args:[profile:%d], [scenario:[%d]", "SetAudioProfile", profile, scenario);
}

int AgoraApp::EnableLocalAudio(bool enabled) {
    return _Op([&] { return engine->enableLocalAudio(enabled); }, "%s Args: [enable:%d]", "EnableLocalAudio",
               enabled);
}

// Clamps to 0..400 before sending and logs the host's own number.
int AgoraApp::AdjustRecordingSignalVolume(int volume) {
    return _AudioSetInt("AdjustRecordingSignalVolume", "che.audio.record.signal.volume", volume,
                        signal_volume(volume));
}

// Same clamp as for recording, but on the playout key, so the two volumes are set independently.
int AgoraApp::AdjustPlaybackSignalVolume(int volume) {
    return _AudioSetInt("AdjustPlaybackSignalVolume", "che.audio.playout.signal.volume", volume,
                        signal_volume(volume));
}

// Sent as given, without the 0..400 clamp of the two signal volumes above; the range is left to
// the engine.
int AgoraApp::SetInEarMonitoringVolume(int volume) {
    return _AudioSetInt("SetInEarMonitoringVolume", "che.audio.headset.monitoring.parameter", volume, volume);
}

int AgoraApp::EnableAudioVolumeIndication(int interval, int smooth) {
    return _Op(
        [&] {
            // A negative interval is sent as 0, while smooth goes through unchanged: (-200, 3)
            // gives {"interval":0,"smooth":3}. The log line still shows -200.
            return parameters->setObject("che.audio.volume_indication", "{\"interval\":%d,\"smooth\":%d}",
                                         std::max(interval, 0), smooth);
        },
        "%s Args:[millsec:%d], [smooth:%d]", "EnableAudioVolumeIndication", interval, smooth);
}

// Mutes of audio streams.

int AgoraApp::MuteLocalAudioStream(bool mute) {
    return _Op(
        [&] {
            // Two keys have to change together, so they travel in one setParameters text instead
            // of two setBool calls, and a single result covers both. The format uses json_bool
            // twice, once for each key.
            return parameters->setParameters("{\"rtc.audio.mute_me\":%s,\"che.audio.mute_me\":%s}",
                                             json_bool(mute), json_bool(mute));
        },
        "%s Args:%d", "MuteLocalAudioStream", mute);
}

int AgoraApp::MuteRemoteAudioStream(unsigned int userId, bool mute) {
    return _Op(
        [&] {
            // The uid is printed with %u because ids use the full unsigned range: 4000000000 would
            // turn into -294967296 under %d and name another user.
            return parameters->setObject("rtc.audio.mute_peer", "{\"uid\":%u,\"mute\":%s}", userId,
                                         json_bool(mute));
        },
        "%s Args:[uid:%u], [mute:%d]", "MuteRemoteAudioStream", userId, mute);
}

// Sets one flag for all remote streams under its own key, apart from the per-user text that
// MuteRemoteAudioStream sends.
int AgoraApp::MuteAllRemoteAudioStreams(bool mute) {
    return _AudioSetBool("MuteAllRemoteAudioStreams", "rtc.audio.mute_peers", mute);
}

// Uses a different key from MuteAllRemoteAudioStreams, so neither call stands in for the other.
int AgoraApp::SetDefaultMuteAllRemoteAudioStreams(bool mute) {
    return _AudioSetBool("SetDefaultMuteAllRemoteAudioStreams", "rtc.audio.set_default_mute_peers", mute);
}

// Voice effects and spatial voice.

int AgoraApp::SetLocalVoicePitch(double pitch) {
    // The engine gets hundredths as an int, so 1.25 is sent as 125. The log line keeps the host's
    // double, which is why this does not go through _AudioSetInt.
    return _Op([&] { return parameters->setInt("che.audio.morph.pitch_shift", pitch_shift(pitch)); },
               "%s Args:%f", "SetLocalVoicePitch", pitch);
}

int AgoraApp::SetLocalVoiceEqualization(agora::rtc::AUDIO_EQUALIZATION_BAND_FREQUENCY band, int gain) {
    return _Op(
        [&] {
            // The band is sent as its enumeration number under "index", so band 2 with gain 5
            // gives {"index":2,"gain":5}. The cast gives the variadic call the int that %d reads.
            return parameters->setObject("che.audio.morph.equalization", "{\"index\":%d,\"gain\":%d}",
                                         static_cast<int>(band), gain);
        },
        "%s Args:[freq:%d], [gain:%d]", "SetLocalVoiceEqualization", band, gain);
}

int AgoraApp::SetLocalVoiceReverb(agora::rtc::AUDIO_REVERB_TYPE reverbType, int value) {
    return _Op(
        [&] {
            // The reverb type selects which setting is changed and travels as a number: type 1
            // with value 50 gives {"key":1,"value":50}. Neither number is range-checked here.
            return parameters->setObject("che.audio.morph.reverb", "{\"key\":%d,\"value\":%d}",
                                         static_cast<int>(reverbType), value);
        },
        "%s Args:[revb type:%d], [val:%d]", "SetLocalVoiceReverb", reverbType, value);
}

int AgoraApp::SetLocalVoiceChanger(agora::rtc::VOICE_CHANGER_PRESET preset) {
    return _Op([&] { return engine->setLocalVoiceChanger(preset); }, "%s Args: [voiceChanger:%d]",
               "SetLocalVoiceChanger", preset);
}

int AgoraApp::SetLocalVoiceReverbPreset(agora::rtc::AUDIO_REVERB_PRESET preset) {
    return _Op([&] { return engine->setLocalVoiceReverbPreset(preset); }, "%s Args: [reverbPreset:%d]",
               "SetLocalVoiceReverbPreset", preset);
}

int AgoraApp::EnableSoundPositionIndication(bool enabled) {
    return _Op([&] { return engine->enableSoundPositionIndication(enabled); }, "%s Args: [enabled:%d]",
               "EnableSoundPositionIndication", enabled);
}

// The log prints the id with %u, so user 4000000000 appears under that number there, although the
// engine receives -294967296.
int AgoraApp::SetRemoteVoicePosition(unsigned int userId, double pan, double gain) {
    // The engine takes the user id as an int: the same 32 bits.
    return _Op([&] { return engine->setRemoteVoicePosition(static_cast<int>(userId), pan, gain); },
               "%s Args: [uid:%u], [pan:%lf], [gain:%lf]", "SetRemoteVoicePosition", userId, pan, gain);
}

// Audio-file mixing.

int AgoraApp::StartAudioMixing(const char* path, bool loopback, bool replace, int cycle) {
    return _Op(
        [&] {
            // The path's %s has no quotes around it because json_text() already supplies them. For
            // a.mp3 with loopback off, replace on and one cycle, the text is
            // {"filePath":"a.mp3","loopback":false,"replace":true,"cycle":1}. The temporary string
            // behind c_str() lives until _SetObjectWhole returns.
            return _SetObjectWhole("StartAudioMixing", "che.audio.start_file_as_playout",
                                   "{\"filePath\":%s,\"loopback\":%s,\"replace\":%s,\"cycle\":%d}",
                                   json_text(path).c_str(), json_bool(loopback), json_bool(replace), cycle);
        },
        "%s Args:[path:%s], [loopback:%d], [rep:%d], [cyc:%d]", "StartAudioMixing", log_text(path).c_str(), loopback,
        replace, cycle);
}

int AgoraApp::StopAudioMixing() {
    return _AudioSwitch("StopAudioMixing", "che.audio.stop_file_as_playout", true);
}

// Pause and resume share one key: true pauses and false resumes. Stopping has a key of its own.
int AgoraApp::PauseAudioMixing() {
    return _AudioSwitch("PauseAudioMixing", "che.audio.pause_file_as_playout", true);
}

int AgoraApp::ResumeAudioMixing() {
    return _AudioSwitch("ResumeAudioMixing", "che.audio.pause_file_as_playout", false);
}

int AgoraApp::AdjustAudioMixingVolume(int volume) {
    // The publish volume follows only a playout volume the engine took; its own answer is not
    // the operation's.
    return _Op(
        [&] {
            // This volume is neither clamped nor converted. If the engine refuses it, the publish
            // volume keeps its old value, so a failed call doesn't leave only the publish side
            // changed.
            const int result = parameters->setInt("che.audio.set_file_as_playout_volume", volume);
            if (result == 0) {
                parameters->setInt("che.audio.set_file_as_playout_publish_volume", volume);
            }
            return result;
        },
        "%s Args:%d", "AdjustAudioMixingVolume", volume);
}

// Goes through _AudioGetInt, so a nonzero engine code comes back in place of the length.
int AgoraApp::GetAudioMixingDuration() {
    return _AudioGetInt("GetAudioMixingDuration", "che.audio.get_mixing_file_length_ms");
}

int AgoraApp::GetAudioMixingCurrentPosition() {
    return _AudioGetInt("GetAudioMixingCurrentPosition", "che.audio.get_mixing_file_played_ms");
}

// The position is forwarded as given; it isn't compared with GetAudioMixingDuration() here.
int AgoraApp::SetAudioMixingPosition(int ms) {
    return _AudioSetInt("SetAudioMixingPosition", "che.audio.mixing.file.position", ms, ms);
}

// Changes the playout side alone through an engine method, while AdjustAudioMixingVolume sets
// playout and publish volume through parameter keys.
int AgoraApp::AdjustAudioMixingPlayoutVolume(int volume) {
    return _Op([&] { return engine->adjustAudioMixingPlayoutVolume(volume); }, "%s Args: [volume:%d]",
               "AdjustAudioMixingPlayoutVolume", volume);
}

int AgoraApp::AdjustAudioMixingPublishVolume(int volume) {
    return _Op([&] { return engine->adjustAudioMixingPublishVolume(volume); }, "%s Args: [volume:%d]",
               "AdjustAudioMixingPublishVolume", volume);
}

// The engine method returns its number directly, without an output parameter, so _AudioGetInt
// isn't needed and the result passes through untouched.
int AgoraApp::GetAudioMixingPlayoutVolume() {
    return _Call("GetAudioMixingPlayoutVolume", [&] { return engine->getAudioMixingPlayoutVolume(); });
}

int AgoraApp::GetAudioMixingPublishVolume() {
    return _Call("GetAudioMixingPublishVolume", [&] { return engine->getAudioMixingPublishVolume(); });
}

// Sound effects.

int AgoraApp::GetEffectsVolume() {
    return _AudioGetInt("GetEffectsVolume", "che.audio.game_get_effects_volume");
}

int AgoraApp::SetEffectsVolume(int volume) {
    return _AudioSetInt("SetEffectsVolume", "che.audio.game_set_effects_volume", volume, volume);
}

int AgoraApp::SetVolumeOfEffect(int soundId, int volume) {
    return _Op(
        [&] {
            // The volume is sent under the member name "gain" and applies to the one sound id
            // given; SetEffectsVolume uses a separate key that takes no id.
            return parameters->setObject("che.audio.game_adjust_effect_volume",
                                         "{\"soundId\":%d,\"gain\":%d}", soundId, volume);
        },
        "%s Args:[sid:%d], [vol:%d]", "SetVolumeOfEffect", soundId, volume);
}

int AgoraApp::PlayEffect(int soundId, const char* path, int loopCount, double pitch, double pan, int gain,
                         bool publish) {
    return _Op(
        [&] {
            // Doubles are printed with six decimals, so a pitch of 1 is sent as 1.000000. Very
            // large values print hundreds of digits, and two of them can push the text past 510
            // characters even with a short path, in which case the call is refused. The publish
            // flag goes out as the number 1 or 0, unlike the JSON booleans of StartAudioMixing.
            return _SetObjectWhole(
                "PlayEffect", "che.audio.game_play_effect",
                "{\"soundId\":%d,\"filePath\":%s,\"loopCount\":%d, \"pitch\":%lf,\"pan\":%lf,\"gain\":%d, "
                "\"send2far\":%d}",
                soundId, json_text(path).c_str(), loopCount, pitch, pan, gain, static_cast<int>(publish));
        },
        "%s Args:[sid:%d], [path:%s], [loop:%d], [pitch:%f], [pan:%f], [gain:%d], [pub:%d]", "PlayEffect",
        soundId, log_text(path).c_str(), loopCount, pitch, pan, gain, publish);
}

// The sound id itself is the value of the key, so no JSON object is needed. Unload, pause and
// resume of a single effect work the same way.
int AgoraApp::StopEffect(int soundId) {
    return _AudioSetInt("StopEffect", "che.audio.game_stop_effect", soundId, soundId);
}

int AgoraApp::StopAllEffects() {
    return _AudioSwitch("StopAllEffects", "che.audio.game_stop_all_effects", true);
}

int AgoraApp::PreloadEffect(int soundId, const char* path) {
    return _Op(
        [&] {
            // Refused with kInvalidArgument when the escaped path makes the text too long, like
            // the other operations that take a path.
            return _SetObjectWhole("PreloadEffect", "che.audio.game_preload_effect",
                                   "{\"soundId\":%d,\"filePath\":%s}", soundId, json_text(path).c_str());
        },
        "%s Args:[sid:%d], [file:%s]", "PreloadEffect", soundId, log_text(path).c_str());
}

int AgoraApp::UnloadEffect(int soundId) {
    return _AudioSetInt("UnloadEffect", "che.audio.game_unload_effect", soundId, soundId);
}

int AgoraApp::PauseEffect(int soundId) {
    return _AudioSetInt("PauseEffect", "che.audio.game_pause_effect", soundId, soundId);
}

int AgoraApp::PauseAllEffects() {
    return _AudioSwitch("PauseAllEffects", "che.audio.game_pause_all_effects", true);
}

int AgoraApp::ResumeEffect(int soundId) {
    return _AudioSetInt("ResumeEffect", "che.audio.game_resume_effect", soundId, soundId);
}

// Sends true on a resume key of its own, whereas ResumeAudioMixing sends false on the pause key.
// Copying one pattern to the other would address the wrong key or value.
int AgoraApp::ResumeAllEffects() {
    return _AudioSwitch("ResumeAllEffects", "che.audio.game_resume_all_effects", true);
}

// Recording, raw audio frames, loopback test.

int AgoraApp::StartAudioRecording(const char* path, agora::rtc::AUDIO_RECORDING_QUALITY_TYPE quality) {
    return _Op(
        [&] {
            // The path is escaped for the engine by json_text(), while the log line takes it
            // through log_text(). For a.wav with quality 1 the text is
            // {"filePath":"a.wav","quality":1}.
            return _SetObjectWhole("StartAudioRecording", "che.audio.start_recording",
                                   "{\"filePath\":%s,\"quality\":%d}", json_text(path).c_str(),
                                   static_cast<int>(quality));
        },
        "%s Args:[file:%s], [quality:%d]", "StartAudioRecording", log_text(path).c_str(), quality);
}

int AgoraApp::StopAudioRecording() {
    return _AudioSwitch("StopAudioRecording", "che.audio.stop_recording", true);
}

int AgoraApp::EnableLoopbackRecording(bool enabled) {
    return _Op(
        [&] {
            // Builds the whole parameter object, key included, because setParameters takes
            // complete JSON; setObject and setBool take the key as a separate argument.
            return parameters->setParameters("{\"che.audio.loopback.recording\":%s}", json_bool(enabled));
        },
        "%s Args:%d", "EnableLoopbackRecording", enabled);
}

// The four values reach the engine method in the order of the C export and aren't checked here.
// The playback variant below has the same parameter list, so the two are easily confused when
// editing.
int AgoraApp::SetRecordingAudioFrameParameters(int sampleRate, int channel,
                                               agora::rtc::RAW_AUDIO_FRAME_OP_MODE_TYPE mode,
                                               int samplesPerCall) {
    return _Op(
        [&] { return engine->setRecordingAudioFrameParameters(sampleRate, channel, mode, samplesPerCall); },
        "%s Args: [sampleRate:%d, channel:%d, mode:%d, samplesPerCall:%d]",
        "SetRecordingAudioFrameParameters", sampleRate, channel, mode, samplesPerCall);
}

int AgoraApp::SetPlaybackAudioFrameParameters(int sampleRate, int channel,
                                              agora::rtc::RAW_AUDIO_FRAME_OP_MODE_TYPE mode,
                                              int samplesPerCall) {
    return _Op(
        [&] { return engine->setPlaybackAudioFrameParameters(sampleRate, channel, mode, samplesPerCall); },
        "%s Args: [sampleRate:%d, channel:%d, mode:%d, samplesPerCall:%d]", "SetPlaybackAudioFrameParameters",
        sampleRate, channel, mode, samplesPerCall);
}

// Has no channel count and no mode, unlike the recording and playback variants; the engine method
// takes just these two values.
int AgoraApp::SetMixedAudioFrameParameters(int sampleRate, int samplesPerCall) {
    return _Op([&] { return engine->setMixedAudioFrameParameters(sampleRate, samplesPerCall); },
               "%s Args: [sampleRate:%d, samplesPerCall:%d]", "SetMixedAudioFrameParameters", sampleRate,
               samplesPerCall);
}

int AgoraApp::StartAudioDeviceLoopbackTest(int indicationInterval) {
    return _Op(
        [&] {
            // The outer pointer leads to a holder whose content may be null, so the content is
            // tested on each call before it is used. Without a device manager the result is
            // kNotStarted and nothing is called. The test sits inside the lambda, so this outcome
            // passes through _Op like an engine result.
            return *audioDeviceManager
                       ? (*audioDeviceManager)->startAudioDeviceLoopbackTest(indicationInterval)
                       : kNotStarted;
        },
        "%s Args: [indicationInterval:%d]", "StartAudioDeviceLoopbackTest", indicationInterval);
}

int AgoraApp::StopAudioDeviceLoopbackTest() {
    return _Call("StopAudioDeviceLoopbackTest", [&] {
        // The same null test as for the start, so a stop without a device manager returns
        // kNotStarted instead of dereferencing null. No check is made that a test is running.
        return *audioDeviceManager ? (*audioDeviceManager)->stopAudioDeviceLoopbackTest() : kNotStarted;
    });
}
