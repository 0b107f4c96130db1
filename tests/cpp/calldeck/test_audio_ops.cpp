// The audio exports against the simulated engine: every function's argument line, engine call
// as the engine journals it, result and result line; the conversions; the parameter texts with
// host paths; and -7 while the engine is not started.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ifce.h"
#include "log_capture.h"
#include "sim_session.h"
#include "rtcsim.h"

namespace {

using Json = nlohmann::json;
using sim_session::Journal;
using sim_session::RefusedPort;

// One engine call as the engine journals it: its name and its arguments.
struct EngineCall {
    // Calls made through a helper interface carry its prefix, as in "params.setInt" or
    // "adm.stopAudioDeviceLoopbackTest". ExpectRowsAnswerMinus7 picks its rows by that prefix.
    std::string name;
    // An array in call order, empty when the engine method takes nothing.
    Json args;
    // Arguments are compared as JSON values, not as text. Numbers compare by value, so 80 equals
    // 80.0, while a boolean does not equal a number: a journaled 0 would not match an expected
    // false.
    bool operator==(const EngineCall& other) const { return name == other.name && args == other.args; }
};

// gtest finds this by the type's namespace and uses it when a comparison fails, so it has to stay
// in the same namespace as EngineCall.
void PrintTo(const EngineCall& call, std::ostream* os) { *os << call.name << "(" << call.args.dump() << ")"; }

// Builds the expected arguments from plain C++ values: Args(4, 3) gives [4,3] and Args() gives [].
template <typename... T>
Json Args(T... values) {
    // Json::array names the kind outright, because a bare brace list can be read as an object when
    // its elements look like key and value pairs.
    return Json::array({Json(values)...});
}

// Expects one call per line in the form "name(args)". A malformed line makes Json::parse throw,
// which fails the test that was observing.
std::vector<EngineCall> ParseJournal(const std::string& text) {
    std::vector<EngineCall> calls;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // The first parenthesis ends the name; later ones may belong to a text argument.
        const size_t open = line.find('(');
        // Drops the name and both outer parentheses. For "enableLocalAudio(false)", open is 16 and
        // the line has 23 characters, so 5 are taken from position 17: "false".
        const std::string args = line.substr(open + 1, line.size() - open - 2);
        // The added brackets turn the argument list into one JSON array, so that several
        // arguments, or none, parse in the same way.
        calls.push_back({line.substr(0, open), Json::parse("[" + args + "]")});
    }
    return calls;
}

// What one export call produced.
struct Outcome {
    // What the export returned: an engine code or, for some getters, the value itself.
    int result;
    // Only the calls made during this one export call, in order.
    std::vector<EngineCall> journal;
    // Both the argument line and the result line land here, so the order in which they were
    // written can be checked.
    std::vector<LogLine> log;
};

// Calls one export; what the engine was programmed to answer stays.
Outcome Observe(const std::function<int()>& call) {
    // Throws away lines left from earlier steps, such as a start or a shutdown, so that the log
    // below holds only this call's lines.
    LogCapture::Get().Take();
    // The journal grows at its end, so its length now marks where this call's part begins.
    // Resetting the engine instead would also forget the answers a test has programmed.
    const size_t mark = Journal().size();
    Outcome out;
    out.result = call();
    // Reads the journal again after the call and parses only the text behind the mark; with no new
    // calls this is an empty text and gives an empty list.
    out.journal = ParseJournal(Journal().substr(mark));
    out.log = LogCapture::Get().Take();
    return out;
}

// One export called once: its argument line (empty: none), the method named in the result
// line, and the engine call it makes.
struct Row {
    // Holds the call without making it, so the same row can be run with the engine started,
    // stopped or programmed to fail.
    std::function<int()> call;
    std::string argLine;
    // Lines adds " OK" or " Failed, Code:" and the number to this name. It also labels rows
    // without an argument line in test failures.
    std::string method;
    // The single call expected on success; its name is also the key under which a test programs a
    // failure.
    EngineCall engine;
};

// Wraps an expression so that it runs when the row is observed, not when the table is built. The
// lambda captures nothing, so the expression cannot use local variables of a test.
#define CALL(expr) [] { return expr; }

// The table is built on first use and shared by the tests that check success, passed-back codes
// and the -7 answers. A new export with one engine call gets all of these checks from one row.
const std::vector<Row>& Rows() {
    // Several rows pin a limit. Recording and playback volumes are held to 0 to 400, so -20 is
    // sent as 0 and 1000 as 400, while the in-ear volume 1000 passes unchanged. A negative
    // indication interval, -5, is sent as 0, but smooth -2 stays. Pitch 1.15 times 100 falls just
    // below 115 in binary and is cut to 114; 1e12 ends at 2147483647 and NaN gives 0.
    static const std::vector<Row> rows = {
        // Switches, profile and signal volumes.
        {CALL(agora_enable_audio(true)), "", "EnableAudio", {"enableAudio", Args()}},
        {CALL(agora_enable_audio(false)), "", "DisableAudio", {"disableAudio", Args()}},
        {CALL(agora_set_audio_profile(4, 3)), "SetAudioProfile Args:[profile:4], [scenario:[3]", "SetAudioProfile",
         {"setAudioProfile", Args(4, 3)}},
        {CALL(agora_enable_local_audio(false)), "EnableLocalAudio Args: [enable:0]", "EnableLocalAudio",
         {"enableLocalAudio", Args(false)}},
        {CALL(agora_adjust_recording_signal_volume(-20)), "AdjustRecordingSignalVolume Args:-20",
         "AdjustRecordingSignalVolume", {"params.setInt", Args("che.audio.record.signal.volume", 0)}},
        {CALL(agora_adjust_recording_signal_volume(0)), "AdjustRecordingSignalVolume Args:0",
         "AdjustRecordingSignalVolume", {"params.setInt", Args("che.audio.record.signal.volume", 0)}},
        {CALL(agora_adjust_recording_signal_volume(400)), "AdjustRecordingSignalVolume Args:400",
         "AdjustRecordingSignalVolume", {"params.setInt", Args("che.audio.record.signal.volume", 400)}},
        {CALL(agora_adjust_recording_signal_volume(1000)), "AdjustRecordingSignalVolume Args:1000",
         "AdjustRecordingSignalVolume", {"params.setInt", Args("che.audio.record.signal.volume", 400)}},
        {CALL(agora_adjust_playback_signal_volume(1000)), "AdjustPlaybackSignalVolume Args:1000",
         "AdjustPlaybackSignalVolume", {"params.setInt", Args("che.audio.playout.signal.volume", 400)}},
        {CALL(agora_adjust_playback_signal_volume(-1)), "AdjustPlaybackSignalVolume Args:-1",
         "AdjustPlaybackSignalVolume", {"params.setInt", Args("che.audio.playout.signal.volume", 0)}},
        {CALL(agora_adjust_playback_signal_volume(123)), "AdjustPlaybackSignalVolume Args:123",
         "AdjustPlaybackSignalVolume", {"params.setInt", Args("che.audio.playout.signal.volume", 123)}},
        {CALL(agora_set_in_ear_monitoring_volume(1000)), "SetInEarMonitoringVolume Args:1000",
         "SetInEarMonitoringVolume", {"params.setInt", Args("che.audio.headset.monitoring.parameter", 1000)}},
        {CALL(agora_enable_audio_volume_indication(-5, 3)),
         "EnableAudioVolumeIndication Args:[millsec:-5], [smooth:3]",
         "EnableAudioVolumeIndication",
         {"params.setObject", Args("che.audio.volume_indication", R"({"interval":0,"smooth":3})")}},
        {CALL(agora_enable_audio_volume_indication(200, -2)),
         "EnableAudioVolumeIndication Args:[millsec:200], [smooth:-2]", "EnableAudioVolumeIndication",
         {"params.setObject", Args("che.audio.volume_indication", R"({"interval":200,"smooth":-2})")}},
        // Mutes.
        {CALL(agora_mute_local_audio_stream(true)), "MuteLocalAudioStream Args:1", "MuteLocalAudioStream",
         {"params.setParameters", Args(R"({"rtc.audio.mute_me":true,"che.audio.mute_me":true})")}},
        {CALL(agora_mute_local_audio_stream(false)), "MuteLocalAudioStream Args:0", "MuteLocalAudioStream",
         {"params.setParameters", Args(R"({"rtc.audio.mute_me":false,"che.audio.mute_me":false})")}},
        {CALL(agora_mute_remote_audio_stream(4294967295u, false)),
         "MuteRemoteAudioStream Args:[uid:4294967295], [mute:0]", "MuteRemoteAudioStream",
         {"params.setObject", Args("rtc.audio.mute_peer", R"({"uid":4294967295,"mute":false})")}},
        {CALL(agora_mute_remote_audio_stream(7, true)), "MuteRemoteAudioStream Args:[uid:7], [mute:1]",
         "MuteRemoteAudioStream", {"params.setObject", Args("rtc.audio.mute_peer", R"({"uid":7,"mute":true})")}},
        {CALL(agora_mute_all_remote_audio_streams(true)), "MuteAllRemoteAudioStreams Args:1",
         "MuteAllRemoteAudioStreams", {"params.setBool", Args("rtc.audio.mute_peers", true)}},
        {CALL(agora_set_default_mute_all_remote_audio_streams(false)), "SetDefaultMuteAllRemoteAudioStreams Args:0",
         "SetDefaultMuteAllRemoteAudioStreams", {"params.setBool", Args("rtc.audio.set_default_mute_peers", false)}},
        // Voice effects: pitch x 100 truncated toward zero.
        {CALL(agora_set_local_voice_pitch(1.15)), "SetLocalVoicePitch Args:1.150000", "SetLocalVoicePitch",
         {"params.setInt", Args("che.audio.morph.pitch_shift", 114)}},
        {CALL(agora_set_local_voice_pitch(0.57)), "SetLocalVoicePitch Args:0.570000", "SetLocalVoicePitch",
         {"params.setInt", Args("che.audio.morph.pitch_shift", 56)}},
        {CALL(agora_set_local_voice_pitch(2.0)), "SetLocalVoicePitch Args:2.000000", "SetLocalVoicePitch",
         {"params.setInt", Args("che.audio.morph.pitch_shift", 200)}},
        {CALL(agora_set_local_voice_pitch(-0.5)), "SetLocalVoicePitch Args:-0.500000", "SetLocalVoicePitch",
         {"params.setInt", Args("che.audio.morph.pitch_shift", -50)}},
        {CALL(agora_set_local_voice_pitch(1e12)), "SetLocalVoicePitch Args:1000000000000.000000",
         "SetLocalVoicePitch", {"params.setInt", Args("che.audio.morph.pitch_shift", 2147483647)}},
        {CALL(agora_set_local_voice_pitch(std::nan(""))), "SetLocalVoicePitch Args:nan", "SetLocalVoicePitch",
         {"params.setInt", Args("che.audio.morph.pitch_shift", 0)}},
        {CALL(agora_set_local_voice_equalization(9, -15)), "SetLocalVoiceEqualization Args:[freq:9], [gain:-15]",
         "SetLocalVoiceEqualization",
         {"params.setObject", Args("che.audio.morph.equalization", R"({"index":9,"gain":-15})")}},
        {CALL(agora_set_local_voice_reverb(2, 70)), "SetLocalVoiceReverb Args:[revb type:2], [val:70]",
         "SetLocalVoiceReverb", {"params.setObject", Args("che.audio.morph.reverb", R"({"key":2,"value":70})")}},
        {CALL(agora_set_local_voice_changer(6)), "SetLocalVoiceChanger Args: [voiceChanger:6]",
         "SetLocalVoiceChanger", {"setLocalVoiceChanger", Args(6)}},
        {CALL(agora_set_local_voice_reverb_preset(7)), "SetLocalVoiceReverbPreset Args: [reverbPreset:7]",
         "SetLocalVoiceReverbPreset", {"setLocalVoiceReverbPreset", Args(7)}},
        {CALL(agora_enable_sound_position_indication(true)), "EnableSoundPositionIndication Args: [enabled:1]",
         "EnableSoundPositionIndication", {"enableSoundPositionIndication", Args(true)}},
        {CALL(agora_set_remote_voice_position(4294967295u, -0.5, 80.0)),
         "SetRemoteVoicePosition Args: [uid:4294967295], [pan:-0.500000], [gain:80.000000]", "SetRemoteVoicePosition",
         {"setRemoteVoicePosition", Args(-1, -0.5, 80.0)}},
        // Audio-file mixing.
        {CALL(agora_start_audio_mixing("/a/b.mp3", true, false, -1)),
         "StartAudioMixing Args:[path:/a/b.mp3], [loopback:1], [rep:0], [cyc:-1]", "StartAudioMixing",
         {"params.setObject",
          Args("che.audio.start_file_as_playout",
               R"({"filePath":"/a/b.mp3","loopback":true,"replace":false,"cycle":-1})")}},
        {CALL(agora_stop_audio_mixing()), "", "StopAudioMixing",
         {"params.setBool", Args("che.audio.stop_file_as_playout", true)}},
        {CALL(agora_pause_audio_mixing()), "", "PauseAudioMixing",
         {"params.setBool", Args("che.audio.pause_file_as_playout", true)}},
        {CALL(agora_resume_audio_mixing()), "", "ResumeAudioMixing",
         {"params.setBool", Args("che.audio.pause_file_as_playout", false)}},
        {CALL(agora_get_audio_mixing_duration()), "", "GetAudioMixingDuration",
         {"params.getInt", Args("che.audio.get_mixing_file_length_ms", 0)}},
        {CALL(agora_get_audio_mixing_current_position()), "", "GetAudioMixingCurrentPosition",
         {"params.getInt", Args("che.audio.get_mixing_file_played_ms", 0)}},
        {CALL(agora_set_audio_mixing_position(-30)), "SetAudioMixingPosition Args:-30", "SetAudioMixingPosition",
         {"params.setInt", Args("che.audio.mixing.file.position", -30)}},
        {CALL(agora_adjust_audio_mixing_playout_volume(55)), "AdjustAudioMixingPlayoutVolume Args: [volume:55]",
         "AdjustAudioMixingPlayoutVolume", {"adjustAudioMixingPlayoutVolume", Args(55)}},
        {CALL(agora_adjust_audio_mixing_publish_volume(66)), "AdjustAudioMixingPublishVolume Args: [volume:66]",
         "AdjustAudioMixingPublishVolume", {"adjustAudioMixingPublishVolume", Args(66)}},
        {CALL(agora_get_audio_mixing_playout_volume()), "", "GetAudioMixingPlayoutVolume",
         {"getAudioMixingPlayoutVolume", Args()}},
        {CALL(agora_get_audio_mixing_publish_volume()), "", "GetAudioMixingPublishVolume",
         {"getAudioMixingPublishVolume", Args()}},
        // Sound effects.
        {CALL(agora_get_effects_volume()), "", "GetEffectsVolume",
         {"params.getInt", Args("che.audio.game_get_effects_volume", 0)}},
        {CALL(agora_set_effects_volume(80)), "SetEffectsVolume Args:80", "SetEffectsVolume",
         {"params.setInt", Args("che.audio.game_set_effects_volume", 80)}},
        {CALL(agora_set_volume_of_effect(3, 90)), "SetVolumeOfEffect Args:[sid:3], [vol:90]", "SetVolumeOfEffect",
         {"params.setObject", Args("che.audio.game_adjust_effect_volume", R"({"soundId":3,"gain":90})")}},
        {CALL(agora_play_effect(3, "/x.wav", 0, 1.0, 0.0, 100, true)),
         "PlayEffect Args:[sid:3], [path:/x.wav], [loop:0], [pitch:1.000000], [pan:0.000000], [gain:100], [pub:1]",
         "PlayEffect",
         {"params.setObject",
          Args("che.audio.game_play_effect", R"({"soundId":3,"filePath":"/x.wav","loopCount":0, "pitch":1.000000,)"
                                             R"("pan":0.000000,"gain":100, "send2far":1})")}},
        {CALL(agora_play_effect(-4, "/y.wav", -1, 0.5, -1.0, 0, false)),
         "PlayEffect Args:[sid:-4], [path:/y.wav], [loop:-1], [pitch:0.500000], [pan:-1.000000], [gain:0], [pub:0]",
         "PlayEffect",
         {"params.setObject",
          Args("che.audio.game_play_effect", R"({"soundId":-4,"filePath":"/y.wav","loopCount":-1, "pitch":0.500000,)"
                                             R"("pan":-1.000000,"gain":0, "send2far":0})")}},
        {CALL(agora_stop_effect(3)), "StopEffect Args:3", "StopEffect",
         {"params.setInt", Args("che.audio.game_stop_effect", 3)}},
        {CALL(agora_stop_all_effects()), "", "StopAllEffects",
         {"params.setBool", Args("che.audio.game_stop_all_effects", true)}},
        {CALL(agora_preload_effect(5, "/p.wav")), "PreloadEffect Args:[sid:5], [file:/p.wav]", "PreloadEffect",
         {"params.setObject", Args("che.audio.game_preload_effect", R"({"soundId":5,"filePath":"/p.wav"})")}},
        {CALL(agora_unload_effect(5)), "UnloadEffect Args:5", "UnloadEffect",
         {"params.setInt", Args("che.audio.game_unload_effect", 5)}},
        {CALL(agora_pause_effect(6)), "PauseEffect Args:6", "PauseEffect",
         {"params.setInt", Args("che.audio.game_pause_effect", 6)}},
        {CALL(agora_pause_all_effects()), "", "PauseAllEffects",
         {"params.setBool", Args("che.audio.game_pause_all_effects", true)}},
        {CALL(agora_resume_effect(6)), "ResumeEffect Args:6", "ResumeEffect",
         {"params.setInt", Args("che.audio.game_resume_effect", 6)}},
        {CALL(agora_resume_all_effects()), "", "ResumeAllEffects",
         {"params.setBool", Args("che.audio.game_resume_all_effects", true)}},
        // Recording, raw audio frames, loopback test.
        {CALL(agora_start_audio_recording("/r.aac", 2)), "StartAudioRecording Args:[file:/r.aac], [quality:2]",
         "StartAudioRecording",
         {"params.setObject", Args("che.audio.start_recording", R"({"filePath":"/r.aac","quality":2})")}},
        {CALL(agora_stop_audio_recording()), "", "StopAudioRecording",
         {"params.setBool", Args("che.audio.stop_recording", true)}},
        {CALL(agora_enable_loopback_recording(true)), "EnableLoopbackRecording Args:1", "EnableLoopbackRecording",
         {"params.setParameters", Args(R"({"che.audio.loopback.recording":true})")}},
        {CALL(agora_enable_loopback_recording(false)), "EnableLoopbackRecording Args:0", "EnableLoopbackRecording",
         {"params.setParameters", Args(R"({"che.audio.loopback.recording":false})")}},
        {CALL(agora_set_recording_audio_frame_parameters(44100, 2, 2, 1024)),
         "SetRecordingAudioFrameParameters Args: [sampleRate:44100, channel:2, mode:2, samplesPerCall:1024]",
         "SetRecordingAudioFrameParameters", {"setRecordingAudioFrameParameters", Args(44100, 2, 2, 1024)}},
        {CALL(agora_set_playback_audio_frame_parameters(48000, 1, 0, 480)),
         "SetPlaybackAudioFrameParameters Args: [sampleRate:48000, channel:1, mode:0, samplesPerCall:480]",
         "SetPlaybackAudioFrameParameters", {"setPlaybackAudioFrameParameters", Args(48000, 1, 0, 480)}},
        {CALL(agora_set_mixed_audio_frame_parameters(32000, 320)),
         "SetMixedAudioFrameParameters Args: [sampleRate:32000, samplesPerCall:320]", "SetMixedAudioFrameParameters",
         {"setMixedAudioFrameParameters", Args(32000, 320)}},
        {CALL(agora_start_audio_device_loopback_test(250)),
         "StartAudioDeviceLoopbackTest Args: [indicationInterval:250]", "StartAudioDeviceLoopbackTest",
         {"adm.startAudioDeviceLoopbackTest", Args(250)}},
        {CALL(agora_stop_audio_device_loopback_test()), "", "StopAudioDeviceLoopbackTest",
         {"adm.stopAudioDeviceLoopbackTest", Args()}},
    };
    // The uid 4294967295 shows two forms on purpose: inside a parameter text it stays 4294967295,
    // while setRemoteVoicePosition journals it as -1. Both expectations have to be kept when rows
    // are changed.
    return rows;
}

// The lines of one operation: the argument line, if any, then the result line.
std::vector<LogLine> Lines(const Row& row, int result) {
    // Built in the order the exports write them, because the comparison with the captured log is
    // exact in order, level and text.
    std::vector<LogLine> lines;
    // Exports without arguments write no argument line, so their log is the result line alone.
    if (!row.argLine.empty()) {
        lines.push_back({smplog::SMP_INFO, row.argLine});
    }
    // Only 0 counts as success. Every other number, positive ones too, gives the WARN line: a
    // result of 37 becomes "Failed, Code:37".
    if (result == 0) {
        lines.push_back({smplog::SMP_INFO, row.method + " OK"});
    } else {
        lines.push_back({smplog::SMP_WARN, row.method + " Failed, Code:" + std::to_string(result)});
    }
    return lines;
}

// Every row whose engine call begins with prefix ("" for all) answers -7 with its lines and no
// engine call.
void ExpectRowsAnswerMinus7(const std::string& prefix) {
    for (const Row& row : Rows()) {
        // Searching backwards from position 0 can match only at the start, so this is a test for
        // "begins with"; the empty prefix matches every row.
        if (row.engine.name.rfind(prefix, 0) != 0) {
            continue;
        }
        // Names the row in a failure message. The method alone serves when there is no argument
        // line; otherwise the line tells apart rows of the same method.
        SCOPED_TRACE(row.argLine.empty() ? row.method : row.argLine);
        const Outcome out = Observe(row.call);
        EXPECT_EQ(out.result, -7);
        EXPECT_EQ(out.journal, std::vector<EngineCall>{});
        // The argument line is expected even though the engine is not reached: the exports log
        // their arguments before they find out that they cannot go on.
        EXPECT_EQ(out.log, Lines(row, -7));
    }
}

// The library is started once for the whole suite, and SetUp resets only the simulated engine. A
// test that shuts the library down must therefore start it again before it ends, or the tests
// after it would all see -7.
class AudioOps : public ::testing::Test {
protected:
    // The port refuses connections, so the library starts with no host behind it and the tests
    // depend only on the simulated engine.
    static void SetUpTestSuite() { ASSERT_TRUE(agora_init("audio-tests", RefusedPort())); }

    // Each test starts with an engine that answers 0 to everything.
    void SetUp() override { sim_session::ResetEngine(); }

    // Used after a test has changed what the engine answers to interface queries. The full stop
    // and start is needed because those answers take effect during agora_init.
    static void Restart() {
        agora_shutdown(true);
        // A failed assertion here leaves only this function; the calling test goes on with a
        // library that is not started.
        ASSERT_TRUE(agora_init("audio-tests", RefusedPort()));
    }
};

TEST_F(AudioOps, EveryExportMakesItsEngineCallWithItsLines) {
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.argLine.empty() ? row.method : row.argLine);
        const Outcome out = Observe(row.call);
        EXPECT_EQ(out.result, 0);
        // The comparison is with a list of exactly one call, so an additional engine call fails
        // the test just as a missing or wrong one does.
        EXPECT_EQ(out.journal, std::vector<EngineCall>{row.engine});
        EXPECT_EQ(out.log, Lines(row, 0));
    }
}

TEST_F(AudioOps, EngineResultsPassBackUnchanged) {
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.engine.name);
        // Programmed under the method name without a parameter key, so the code holds for each row
        // that uses the method. It stays in force until the next SetUp, which does no harm here
        // since every row expects the same code.
        rtcsim_set_result(row.engine.name.c_str(), -1017);
        const Outcome out = Observe(row.call);
        EXPECT_EQ(out.result, -1017);
        // The journal is not compared here, as the test above covers it; this one is about the
        // code coming back and appearing in the result line.
        EXPECT_EQ(out.log, Lines(row, -1017));
    }
}

// These getters deliver their value as the function result, so a value and an engine code share
// one int. The test runs a positive value, zero and a failing query for each getter, then one
// getter that asks the engine directly.
TEST_F(AudioOps, GettersGiveTheValueOrTheFailingCode) {
    struct Case {
        std::function<int()> call;
        std::string method;
        // The parameter the getter asks for, used to program both its value and its failure.
        std::string key;
    } getters[] = {
        {CALL(agora_get_audio_mixing_duration()), "GetAudioMixingDuration", "che.audio.get_mixing_file_length_ms"},
        {CALL(agora_get_audio_mixing_current_position()), "GetAudioMixingCurrentPosition",
         "che.audio.get_mixing_file_played_ms"},
        {CALL(agora_get_effects_volume()), "GetEffectsVolume", "che.audio.game_get_effects_volume"},
    };
    for (const Case& getter : getters) {
        SCOPED_TRACE(getter.method);
        rtcsim_set_out("params.getInt", Json{{getter.key, 183000}}.dump().c_str());
        Outcome out = Observe(getter.call);
        EXPECT_EQ(out.result, 183000);
        // A successful query with a nonzero value still gets the WARN line, since the result line
        // looks only at whether the number is 0. The returned value is not affected.
        EXPECT_EQ(out.log, (std::vector<LogLine>{{smplog::SMP_WARN, getter.method + " Failed, Code:183000"}}));

        // Replaces the value from the step above; zero is the one value that is logged as OK.
        rtcsim_set_out("params.getInt", "0");
        out = Observe(getter.call);
        EXPECT_EQ(out.result, 0);
        EXPECT_EQ(out.log, (std::vector<LogLine>{{smplog::SMP_INFO, getter.method + " OK"}}));

        // A failing query gives its code, whatever value it left behind.
        rtcsim_set_out("params.getInt", "55");
        // Adding the key to the method name limits the failure to this getter's parameter, so the
        // next getter in the loop starts with a query that succeeds.
        rtcsim_set_result(("params.getInt:" + getter.key).c_str(), -4);
        // The value 55 is still programmed, so getting -4 shows that the code wins over the value.
        EXPECT_EQ(Observe(getter.call).result, -4);
    }
    // The engine's own getters pass their answer on as it comes.
    rtcsim_set_result("getAudioMixingPlayoutVolume", 37);
    // Here the engine method's own result is the volume: 37 comes back as it is and is logged as a
    // code.
    const Outcome out = Observe(CALL(agora_get_audio_mixing_playout_volume()));
    EXPECT_EQ(out.result, 37);
    EXPECT_EQ(out.log, (std::vector<LogLine>{{smplog::SMP_WARN, "GetAudioMixingPlayoutVolume Failed, Code:37"}}));
}

// This export makes two engine calls, so it does not fit the one-call rows and is checked here on
// its own.
TEST_F(AudioOps, MixingVolumeSetsThePublishVolumeOnlyAfterThePlayoutVolume) {
    const EngineCall playout{"params.setInt", Args("che.audio.set_file_as_playout_volume", 70)};
    const EngineCall publish{"params.setInt", Args("che.audio.set_file_as_playout_publish_volume", 70)};
    // The row is never called, so its function is left empty. It only carries the argument line
    // and the method name that Lines needs.
    const Row row{nullptr, "AdjustAudioMixingVolume Args:70", "AdjustAudioMixingVolume", {}};
    struct Case {
        int playoutResult;
        int publishResult;
        // The playout result alone decides. With -3 for playout the answer is -3 and publish is
        // not attempted; with 0 for playout and -5 for publish the answer is still 0 and the line
        // says OK.
        int result;
        // The order is part of the check: playout first, then publish.
        std::vector<EngineCall> calls;
    } cases[] = {
        {0, 0, 0, {playout, publish}},
        {-3, 0, -3, {playout}},
        {0, -5, 0, {playout, publish}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.playoutResult << "/" << c.publishResult);
        // Both answers are set in every round, zeros included, because a programmed answer stays:
        // without this the -3 of the second case would still hold in the third.
        rtcsim_set_result("params.setInt:che.audio.set_file_as_playout_volume", c.playoutResult);
        rtcsim_set_result("params.setInt:che.audio.set_file_as_playout_publish_volume", c.publishResult);
        const Outcome out = Observe(CALL(agora_adjust_audio_mixing_volume(70)));
        EXPECT_EQ(out.result, c.result);
        EXPECT_EQ(out.journal, c.calls);
        EXPECT_EQ(out.log, Lines(row, c.result));
    }
}

// The exports that take a host path, each with a call that sends it.
struct PathCase {
    // Takes a raw pointer and not a std::string, so that the null path can be passed through the
    // same cases.
    std::function<int(const char*)> call;
    // Expected as the first argument of the engine call; the text holding the path is the second.
    const char* key;
    // Log lines of the export begin with this name.
    const char* method;
};

// The fixed arguments are chosen against the second path of the JSON test below: loopback is true,
// the sound id 1 and the quality 1, while that path spells out false, 9 and 0. A value that leaked
// out of the path would therefore show.
const PathCase kPathCases[] = {
    {[](const char* p) { return agora_start_audio_mixing(p, true, false, 2); }, "che.audio.start_file_as_playout",
     "StartAudioMixing"},
    {[](const char* p) { return agora_play_effect(1, p, 0, 1.0, 0.0, 100, false); }, "che.audio.game_play_effect",
     "PlayEffect"},
    {[](const char* p) { return agora_preload_effect(1, p); }, "che.audio.game_preload_effect", "PreloadEffect"},
    {[](const char* p) { return agora_start_audio_recording(p, 1); }, "che.audio.start_recording",
     "StartAudioRecording"},
};

// The parameter text that one path case sends, and its argument line.
std::pair<std::string, std::string> Sent(const PathCase& c, const char* path) {
    const Outcome out = Observe([&] { return c.call(path); });
    EXPECT_EQ(out.result, 0);
    // The function returns a value, so gtest's ASSERT macros cannot be used in it. This check
    // stops before the indexing below would read past an empty list, and the caller gets two empty
    // strings.
    if (out.journal.size() != 1 || out.log.empty()) {
        ADD_FAILURE() << "one engine call and an argument line expected";
        return {};
    }
    EXPECT_EQ(out.journal[0].args.at(0), c.key);
    // The argument line is the first line logged, ahead of the result line.
    return {out.journal[0].args.at(1).get<std::string>(), out.log[0].text};
}

TEST_F(AudioOps, PathsStayOneJsonStringInTheParameterText) {
    // Each path and the argument line's form of it (escaped as every host text in a log line).
    const std::pair<std::string, std::string> paths[] = {
        {R"(/music/a "b"\c.mp3)", R"(/music/a "b"\\c.mp3)"},
        {R"(x","loopback":false,"soundId":9,"quality":0,"filePath":"y)",
         R"(x","loopback":false,"soundId":9,"quality":0,"filePath":"y)"},
        {"/tab\there/new\nline", R"(/tab\there/new\nline)"},
    };
    for (const PathCase& c : kPathCases) {
        SCOPED_TRACE(c.key);
        for (const auto& [path, shown] : paths) {
            // The argument line is compared too, because it uses another escaping than the JSON
            // text: backslashes are doubled and tab and newline become \t and \n, but quotes stay
            // as they are.
            const auto [text, argLine] = Sent(c, path.c_str());
            // Parsing is itself a check: a raw quote or newline from the path would normally leave
            // text that is not valid JSON, and parse would throw.
            const Json object = Json::parse(text);
            EXPECT_EQ(object.at("filePath"), path);
            // Not every case has each of these fields, so value() falls back to an accepted one.
            // If the quotes in the second path ended the string early, its soundId 9 would turn up
            // as a field of the object.
            EXPECT_NE(object.value("soundId", 1), 9);
            EXPECT_NE(object.value("quality", 1), 0);
            EXPECT_NE(object.value("loopback", true), false);
            EXPECT_NE(argLine.find(shown), std::string::npos) << argLine;
        }
    }
}

// A path that is not UTF-8 reaches the engine byte for byte (the journal writes such a text as
// {"hex": "..."}).
TEST_F(AudioOps, PathBytesThatAreNotUtf8ReachTheEngineUnchanged) {
    // None of these sequences is valid UTF-8: a lone ff, an overlong form of zero and an encoded
    // surrogate. The dot also ends the last escape; a hexadecimal digit in its place would be read
    // as part of it.
    const std::string path = "/music/\xff\xc0\x80\xed\xa0\x80.mp3";
    static const char kDigits[] = "0123456789abcdef";
    for (const PathCase& c : kPathCases) {
        SCOPED_TRACE(c.key);
        const Outcome out = Observe([&] { return c.call(path.c_str()); });
        // Has to be fatal, since the next line indexes the journal.
        ASSERT_EQ(out.journal.size(), 1u);
        // at() throws if the argument is not an object with "hex", so a path that had been altered
        // into valid UTF-8 would fail here.
        const std::string hex = out.journal[0].args.at(1).at("hex");
        std::string text;
        for (size_t i = 0; i + 1 < hex.size(); i += 2) {
            // Two digits make one byte: "2f" gives 2 * 16 + 15 = 47, the slash. The lookup knows
            // lower-case digits only, which is the form the journal writes.
            text += static_cast<char>(std::strchr(kDigits, hex[i]) - kDigits) * 16 +
                    (std::strchr(kDigits, hex[i + 1]) - kDigits);
        }
        // Searches for the raw bytes together with the quotes around them, so neither a replaced
        // byte nor a shortened path would match. The text is not parsed, because a strict JSON
        // parser would refuse these bytes.
        EXPECT_NE(text.find("\"filePath\":\"" + path + "\""), std::string::npos);
    }
}

TEST_F(AudioOps, NullPathIsTheEmptyText) {
    for (const PathCase& c : kPathCases) {
        SCOPED_TRACE(c.key);
        const auto [text, argLine] = Sent(c, nullptr);
        // The null pointer shows differently in the two places: the engine gets an empty filePath,
        // while the log line keeps "(null)", so the two kinds of call can be told apart there.
        EXPECT_EQ(Json::parse(text).at("filePath"), "");
        EXPECT_NE(argLine.find(":(null)]"), std::string::npos);
    }
}

// A parameter text fits when it has at most 510 characters (after escaping): it is then sent
// whole; a longer one makes no engine call and gives -2 with its length in a WARN line.
TEST_F(AudioOps, ParameterTextThatWouldBeCutIsRefused) {
    for (const PathCase& c : kPathCases) {
        SCOPED_TRACE(c.method);
        // Measured, not written out, so the limits below follow each export's own format. For
        // PreloadEffect the text {"soundId":1,"filePath":""} has 27 characters, which leaves 483
        // for the path.
        const size_t frame = Sent(c, "").first.size();  // the text around an empty path
        const size_t longest = 510 - frame;
        struct Case {
            std::string path;
            // Counts the text after escaping, which is what the limit applies to. In the last case
            // each quote takes two characters, so for PreloadEffect 483 quotes give 27 + 966 =
            // 993, although the raw path would fit.
            size_t length;  // of the formatted text
        } cases[] = {
            {std::string(longest, 'p'), 510},
            {std::string(longest + 1, 'p'), 511},
            {std::string(1024, 'p'), frame + 1024},
            {std::string(longest, '"'), frame + 2 * longest},  // fits raw, not escaped
        };
        for (const Case& t : cases) {
            SCOPED_TRACE(t.path.size());
            const Outcome out = Observe([&] { return c.call(t.path.c_str()); });
            ASSERT_FALSE(out.log.empty());
            // The argument line comes first for accepted and refused texts alike.
            EXPECT_EQ(out.log[0].text.rfind(std::string(c.method) + " Args:", 0), 0u);
            if (t.length <= 510) {
                EXPECT_EQ(out.result, 0);
                ASSERT_EQ(out.journal.size(), 1u);
                // Checks that a text of exactly 510 characters arrives whole; a limit off by one
                // would either refuse it or cut it.
                EXPECT_EQ(out.journal[0].args.at(1).get<std::string>().size(), t.length);
                EXPECT_EQ(Json::parse(out.journal[0].args.at(1).get<std::string>()).at("filePath"), t.path);
                continue;
            }
            EXPECT_EQ(out.result, -2);
            EXPECT_EQ(out.journal, std::vector<EngineCall>{});
            // Skips the argument line and compares the rest exactly: first the line with the
            // length, then the usual result line with -2. Any further line would fail the test.
            EXPECT_EQ(std::vector<LogLine>(out.log.begin() + 1, out.log.end()),
                      (std::vector<LogLine>{
                          {smplog::SMP_WARN, std::string(c.method) + " text too long:" + std::to_string(t.length)},
                          {smplog::SMP_WARN, std::string(c.method) + " Failed, Code:-2"}}));
        }
    }
}

// Not started: -7 for every path, before any length check. Started without the parameter
// interface: a text that would be cut is refused with -2 as when the interface is there; every
// call that reaches the holder answers -7.
TEST_F(AudioOps, WithoutStartOrParameterInterface) {
    // Over the limit for every export, whatever the text around the path.
    const std::string longPath(1024, 'p');
    // The first round leaves the library stopped, the second starts it without the parameter
    // interface. The short path answers -7 in both, the long one -7 and then -2, which shows the
    // order of the checks.
    for (bool started : {false, true}) {
        agora_shutdown(true);
        if (started) {
            // Must be set before agora_init, as the start is when the interface is asked for.
            rtcsim_set_result("queryInterface:3", -1);
            ASSERT_TRUE(agora_init("audio-tests", RefusedPort()));
        }
        const std::string state = started ? " without the interface" : " not started";
        for (const PathCase& c : kPathCases) {
            for (const std::string& path : {std::string("short.wav"), longPath}) {
                SCOPED_TRACE(std::string(c.method) + state + ", path of " + std::to_string(path.size()));
                const Outcome out = Observe([&] { return c.call(path.c_str()); });
                // Comparing the bare path with 510 is enough here: the two paths have 9 and 1024
                // characters, so the text around them cannot change the outcome.
                const bool refused = started && path.size() > 510;
                EXPECT_EQ(out.result, refused ? -2 : -7);
                EXPECT_EQ(out.journal, std::vector<EngineCall>{});
                // A refused text has three lines: arguments, length, result. The -7 cases have no
                // length line. The check is fatal because the lines are indexed next.
                ASSERT_EQ(out.log.size(), refused ? 3u : 2u);
                if (refused) {
                    EXPECT_EQ(out.log[1].level, smplog::SMP_WARN);
                    EXPECT_EQ(out.log[1].text.rfind(std::string(c.method) + " text too long:", 0), 0u);
                }
                EXPECT_EQ(out.log.back(), (LogLine{smplog::SMP_WARN, std::string(c.method) + " Failed, Code:" +
                                                                         (refused ? "-2" : "-7")}));
            }
        }
        // Limited to the parameter calls, because in the second round the engine itself is running
        // and the other exports would reach it.
        ExpectRowsAnswerMinus7("params.");
    }
    // The programmed failure has to go before the restart. SetUp of the next test would clear it
    // too late: the library would already have started without the interface.
    rtcsim_reset();
    Restart();
}

TEST_F(AudioOps, NotStartedAnswersMinus7WithoutEngineCalls) {
    agora_shutdown(true);
    // With the library stopped the empty prefix is right: every row, whichever interface it uses,
    // must answer -7.
    ExpectRowsAnswerMinus7("");
    // The microphone volume is the exception: it answers 0 and logs nothing even when the library
    // is not started, so a host must not take its 0 as a sign that the engine runs.
    const Outcome mic = Observe(CALL(agora_get_mic_realtime_vol()));
    EXPECT_EQ(mic.result, 0);
    EXPECT_EQ(mic.log, std::vector<LogLine>{});
    // Starts the library again for the tests that follow; a full Restart is not needed, as it is
    // already shut down.
    ASSERT_TRUE(agora_init("audio-tests", RefusedPort()));
}

TEST_F(AudioOps, LoopbackTestWithoutAudioDeviceManagerAnswersMinus7) {
    rtcsim_set_result("queryInterface:1", -2);
    // The failure programmed above works only through a new start, because the running library
    // already has its audio device manager.
    Restart();
    // Only the loopback test rows begin with this prefix; the other exports do not go through that
    // interface.
    ExpectRowsAnswerMinus7("adm.");
    // Clears the failure first, so that the restart below finds the interface again and later
    // tests are not affected.
    rtcsim_reset();
    Restart();
}

TEST_F(AudioOps, MicRealtimeVolumeIsTheStoredValueWithoutLogLines) {
    const Outcome out = Observe(CALL(agora_get_mic_realtime_vol()));
    EXPECT_EQ(out.result, 0);
    // An empty journal shows that the library answers from its own stored value and does not ask
    // the engine.
    EXPECT_EQ(out.journal, std::vector<EngineCall>{});
    EXPECT_EQ(out.log, std::vector<LogLine>{});
}

}  // namespace
