// The device exports against the simulated engine's devices: the device list text and its fit
// rule, device choice and count, audio volumes and mutes, the device tests, and the fixed
// answers without a device manager.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "ifce.h"
#include "log_capture.h"
#include "rtcsim.h"
#include "sim_session.h"

namespace {

using sim_session::Journal;
using sim_session::ResetEngine;
using smplog::SMP_DEBUG;
using smplog::SMP_INFO;
using smplog::SMP_WARN;
using Lines = std::vector<LogLine>;

// Type numbers shared by the exports and rtcsim_set_devices. Type 0 means video for the list,
// choice and count calls, while the volume and mute calls take 0 as playback. Numbers outside 0 to
// 2, such as 5, 7 and -1 in the cases below, are expected to land on playback.
constexpr int kRecording = 1;
constexpr int kPlayback = 2;

// Runs each test between one agora_init and one agora_shutdown. A fatal failure in SetUp skips the
// test body, but gtest still calls TearDown.
class DeviceExports : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEngine();
        ASSERT_TRUE(agora_init("device-tests", sim_session::RefusedPort()));
        // Start-up leaves its own log lines and engine calls behind. They are dropped here because
        // the tests compare the whole log and the whole journal exactly.
        Forget();
    }
    void TearDown() override { agora_shutdown(true); }
    // Also called between the cases of one test, so that each case sees just its own journal and
    // log. Take empties the capture as it returns the lines, so its result can be thrown away
    // here.
    static void Forget() {
        ResetEngine();
        LogCapture::Get().Take();
    }
};

// The list text that agora_enum_device writes into a large buffer, or the answer when not 0.
std::string ListOf(int type) {
    // The buffer starts full of 'x', so the string ends where the export itself wrote a zero byte,
    // not at a zero that was there already.
    std::vector<char> buffer(8192, 'x');
    const int result = agora_enum_device(buffer.data(), static_cast<int>(buffer.size()), type);
    // A refusal turns into text such as "answer -1", so a failed comparison shows the code, and an
    // empty list (answer 0, text "") stays distinct from a refused call.
    return result == 0 ? std::string(buffer.data()) : "answer " + std::to_string(result);
}

// Each entry is the id, a separator and the name, with a second separator between entries. A
// device that fails to be read leaves no trace, not even a doubled separator: with a, b and c
// where b fails, the text is that of a and c alone. Quotes and non-ASCII letters in a name pass
// through unescaped, and "null", which stands for no list at all, gives the same empty text as
// "[]".
TEST_F(DeviceExports, ListTextJoinsIdAndNameAndLeavesFailingDevicesOut) {
    struct Case {
        const char* devices;
        const char* text;
    } cases[] = {
        {"[]", ""},
        {R"([{"id":"id1","name":"Built-in Microphone"}])", "id1&lt;&gt;Built-in Microphone"},
        {R"([{"id":"id1","name":"Built-in Microphone"},{"id":"id2","name":"USB Mic"}])",
         "id1&lt;&gt;Built-in Microphone&nbsp;id2&lt;&gt;USB Mic"},
        {R"([{"id":"a","name":"A"},{"id":"b","name":"B"},{"id":"c","name":"Ça \"C\""}])",
         "a&lt;&gt;A&nbsp;b&lt;&gt;B&nbsp;c&lt;&gt;Ça \"C\""},
        {R"([{"id":"a","name":"A"},{"id":"b","name":"B","fail":true},{"id":"c","name":"C"}])",
         "a&lt;&gt;A&nbsp;c&lt;&gt;C"},
        {R"([{"id":"a","name":"A","fail":true}])", ""},
        {"null", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.devices);
        ASSERT_EQ(rtcsim_set_devices(kRecording, c.devices), 0);
        EXPECT_EQ(ListOf(kRecording), c.text);
    }
}

// Device 1 fails, yet the loop goes on: it is still asked for and logged, with an empty id and
// name, but has no "Append buf:1" line. The appended indexes are therefore 0 and 2, the positions
// in the engine's list and not in the text.
TEST_F(DeviceExports, ListWithAFailingMiddleDeviceLogsEveryDeviceAndJournalsEachCall) {
    ASSERT_EQ(rtcsim_set_devices(0, R"([{"id":"cam-a","name":"A"},{"id":"cam-b","name":"B","fail":true},)"
                                     R"({"id":"cam-c","name":"C"}])"),
              0);
    char buffer[64];
    ASSERT_EQ(agora_enum_device(buffer, sizeof buffer, 0), 0);
    EXPECT_STREQ(buffer, "cam-a&lt;&gt;A&nbsp;cam-c&lt;&gt;C");
    // The comparison covers level, wording and order of the full sequence, so a log line added,
    // dropped or moved in the export has to be matched here.
    const Lines expected = {
        {SMP_INFO, "Enumerate Video Devices"},
        {SMP_INFO, "_EnumDeviceHelper Get Video"},
        {SMP_INFO, "_EnumDeviceHelper Get Video Back"},
        {SMP_DEBUG, "Ready Invoke Lambdas"},
        {SMP_INFO, "operator() Get Video Count"},
        {SMP_INFO, "Devices Count:3, nameMax:512"},
        {SMP_INFO, "Video Index:0"},
        {SMP_INFO, "Video id:cam-a, name:A"},
        {SMP_DEBUG, "Append buf:0"},
        {SMP_INFO, "Video Index:1"},
        {SMP_INFO, "Video id:, name:"},
        {SMP_INFO, "Video Index:2"},
        {SMP_INFO, "Video id:cam-c, name:C"},
        {SMP_DEBUG, "Append buf:2"},
        {SMP_INFO, "Device Info:cam-a&lt;&gt;A&nbsp;cam-c&lt;&gt;C"},
    };
    EXPECT_EQ(LogCapture::Get().Take(), expected);
    // The list is released once, after the last getDevice. The failure at index 1 must neither cut
    // the reading short nor skip the release.
    EXPECT_EQ(Journal(),
              "vdm.enumerateVideoDevices()\n"
              "devices.getCount()\n"
              "devices.getDevice(0,\"\",\"\")\n"
              "devices.getDevice(1,\"\",\"\")\n"
              "devices.getDevice(2,\"\",\"\")\n"
              "devices.release()\n");
}

// Types 0 and 1 pick the video and recording lists, and the other values fall through to playback.
// Each list holds one device with its own id, so a wrong route shows up in the text as well as in
// the engine call.
TEST_F(DeviceExports, TypesChooseTheList) {
    struct Case {
        int type;
        const char* text;
        const char* enumerate;
        const char* heading;
    } cases[] = {
        {0, "v&lt;&gt;Camera", "vdm.enumerateVideoDevices()\n", "Enumerate Video Devices"},
        {1, "r&lt;&gt;Mic", "adm.enumerateRecordingDevices()\n", "Enumerate Audio[Recording] Devices"},
        {2, "p&lt;&gt;Speaker", "adm.enumeratePlaybackDevices()\n", "Enumerate Audio[Playback] Devices"},
        {7, "p&lt;&gt;Speaker", "adm.enumeratePlaybackDevices()\n", "Enumerate Audio[Playback] Devices"},
        {-1, "p&lt;&gt;Speaker", "adm.enumeratePlaybackDevices()\n", "Enumerate Audio[Playback] Devices"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Forget();
        ASSERT_EQ(rtcsim_set_devices(0, R"([{"id":"v","name":"Camera"}])"), 0);
        ASSERT_EQ(rtcsim_set_devices(kRecording, R"([{"id":"r","name":"Mic"}])"), 0);
        ASSERT_EQ(rtcsim_set_devices(kPlayback, R"([{"id":"p","name":"Speaker"}])"), 0);
        EXPECT_EQ(ListOf(c.type), c.text);
        const Lines lines = LogCapture::Get().Take();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), (LogLine{SMP_INFO, c.heading}));
        // Reading the journal does not empty it, so it can be read twice in one expression. The
        // cut keeps the first line with its newline; with an empty journal, find gives npos, npos
        // + 1 wraps to 0, and the result is an empty string that fails the comparison instead of
        // throwing.
        EXPECT_EQ(Journal().substr(0, Journal().find('\n') + 1), c.enumerate);
        EXPECT_EQ(agora_get_device_count(c.type), 1);
    }
}

// The text here is 35 bytes long, so size 35 is refused and size 36 is the smallest that fits. The
// buffers have 43 bytes, which leaves a tail of '#' behind the stated size to reveal a write past
// it.
TEST_F(DeviceExports, TextFitsOnlyWithAZeroByteAfterItAndBytesBeyondTheSizeStay) {
    ASSERT_EQ(rtcsim_set_devices(kPlayback, R"([{"id":"p1","name":"Out"},{"id":"p2","name":"Phones"}])"), 0);
    const std::string text = "p1&lt;&gt;Out&nbsp;p2&lt;&gt;Phones";
    const int length = static_cast<int>(text.size());

    std::vector<char> buffer(length + 8, '#');
    LogCapture::Get().Take();
    EXPECT_EQ(agora_enum_device(buffer.data(), length, kPlayback), -1);
    // A refused call must leave the buffer as it was, with no partial text and no zero byte in
    // front.
    EXPECT_EQ(std::string(buffer.begin(), buffer.end()), std::string(length + 8, '#'));
    EXPECT_EQ(LogCapture::Get().Take().back(), (LogLine{SMP_WARN, "Buffer Not Enough"}));

    EXPECT_EQ(agora_enum_device(buffer.data(), length + 1, kPlayback), 0);
    // The string is built with an explicit length so that the closing zero byte takes part in the
    // comparison; 43 - 36 leaves the 7 untouched bytes checked next.
    EXPECT_EQ(std::string(buffer.data(), length + 1), text + '\0');
    EXPECT_EQ(std::string(buffer.begin() + length + 1, buffer.end()), std::string(7, '#'));
    EXPECT_EQ(LogCapture::Get().Take().back(), (LogLine{SMP_INFO, "Device Info:" + text}));

    // A larger size clears the whole of it.
    std::vector<char> large(length + 8, '#');
    EXPECT_EQ(agora_enum_device(large.data(), length + 4, kPlayback), 0);
    // With size 39, the 35 text bytes are followed by 4 zeros up to the size, and the 4 bytes
    // beyond it keep their '#'.
    EXPECT_EQ(std::string(large.begin(), large.end()), text + std::string(4, '\0') + std::string(4, '#'));
}

// An empty text still needs one byte for its zero, which is why size 0 is refused. The negative
// sizes guard the comparison in the export: converted to an unsigned type, -1 would become a huge
// size and seem to fit.
TEST_F(DeviceExports, EmptyListFitsAnyPositiveSizeAndNegativeSizesNeverFit) {
    ASSERT_EQ(rtcsim_set_devices(kRecording, "[]"), 0);
    std::vector<char> buffer(8192, '#');
    EXPECT_EQ(agora_enum_device(buffer.data(), 8192, kRecording), 0);
    EXPECT_EQ(buffer, std::vector<char>(8192, '\0'));
    EXPECT_EQ(LogCapture::Get().Take().back(), (LogLine{SMP_INFO, "Device Info:"}));

    for (int size : {0, -1, INT_MIN}) {
        SCOPED_TRACE(size);
        char small[4] = {'#', '#', '#', '#'};
        EXPECT_EQ(agora_enum_device(small, size, kRecording), -1);
        EXPECT_EQ(std::string(small, 4), "####");
        EXPECT_EQ(LogCapture::Get().Take().back(), (LogLine{SMP_WARN, "Buffer Not Enough"}));
    }
    // A null buffer gets the same answer as one that is too small, even though the size of 64
    // would be enough for the empty text.
    EXPECT_EQ(agora_enum_device(nullptr, 64, kRecording), -1);
}

// The count is the engine's own number and does not read the devices, as the journal shows with
// getCount but no getDevice. A failing device is therefore counted although the list text omits
// it: a and b give 2 here but one entry there. For a null list the answer is 0, with neither
// getCount nor release called on it.
TEST_F(DeviceExports, CountsAreTheListsCountAndZeroWithoutAList) {
    ASSERT_EQ(rtcsim_set_devices(0, R"([{"id":"a","name":"A"},{"id":"b","name":"B","fail":true}])"), 0);
    ASSERT_EQ(rtcsim_set_devices(kRecording, "null"), 0);
    EXPECT_EQ(agora_get_device_count(0), 2);
    EXPECT_EQ(agora_get_device_count(kRecording), 0);
    EXPECT_EQ(agora_get_device_count(kPlayback), 2);  // the default playback devices
    const Lines expected = {
        {SMP_INFO, "Get Video Devices Count"},
        {SMP_INFO, "Get Audio[Recording] Devices Count"},
        {SMP_INFO, "Get Audio[Playback] Devices Count"},
    };
    EXPECT_EQ(LogCapture::Get().Take(), expected);
    EXPECT_EQ(Journal(),
              "vdm.enumerateVideoDevices()\ndevices.getCount()\ndevices.release()\n"
              "adm.enumerateRecordingDevices()\n"
              "adm.enumeratePlaybackDevices()\ndevices.getCount()\ndevices.release()\n");
}

// One device call whose answer is the engine's code: its log lines and journal line.
struct CallCase {
    const char* label;
    std::function<int()> call;  // the export's answer as an int (bool: 1 or 0)
    // Used as the key for rtcsim_set_result, so it must name the same operation as engineCall, or
    // the failing run would not fail.
    const char* engineMethod;   // the journal name
    std::string engineCall;     // the journal line
    const char* before;         // the INFO line before the result line, or null
    // Start of the result line, which goes on with " OK" or " Failed, Code:" and the code. The
    // names differ in capitals and wording between calls, so they are spelled out per case.
    const char* resultName;
    bool boolean;               // answers true/false rather than the code
};

// The arguments sit on edges. 255 and 0 are the two ends of the accepted volume range, type 5
// checks the fall-through to playback, and 0x100000005 is 4294967301, which would arrive as 5 if
// the value were cut to 32 bits on its way to the engine.
std::vector<CallCase> CallCases() {
    return {
        {"video device", [] { return int(agora_set_device("cam-1", 0)); }, "vdm.setDevice",
         R"(vdm.setDevice("cam-1"))", "User Choose Video Device ID:cam-1", "SetVideoDevice", true},
        {"recording device", [] { return int(agora_set_device("mic-1", 1)); }, "adm.setRecordingDevice",
         R"(adm.setRecordingDevice("mic-1"))", "User Choose Recording Device ID:mic-1", "SetRecordingDevice", true},
        {"playback device", [] { return int(agora_set_device("out-1", 5)); }, "adm.setPlaybackDevice",
         R"(adm.setPlaybackDevice("out-1"))", "User Choose Playback Device ID:out-1", "SetPlaybackDevice", true},
        {"recording volume", [] { return agora_set_audio_device_vol(255, 1); }, "adm.setRecordingDeviceVolume",
         "adm.setRecordingDeviceVolume(255)", "SetVol:255", "SetRecordingVol", false},
        {"playback volume, type 0", [] { return agora_set_audio_device_vol(0, 0); }, "adm.setPlaybackDeviceVolume",
         "adm.setPlaybackDeviceVolume(0)", "SetVol:0", "SetPlaybackVol", false},
        {"playback volume", [] { return agora_set_audio_device_vol(17, 2); }, "adm.setPlaybackDeviceVolume",
         "adm.setPlaybackDeviceVolume(17)", "SetVol:17", "SetPlaybackVol", false},
        {"recording mute", [] { return int(agora_set_audio_device_mute(true, 1)); }, "adm.setRecordingDeviceMute",
         "adm.setRecordingDeviceMute(true)", nullptr, "setRecordingDeviceMute", true},
        {"playback mute", [] { return int(agora_set_audio_device_mute(false, 0)); }, "adm.setPlaybackDeviceMute",
         "adm.setPlaybackDeviceMute(false)", nullptr, "setPlaybackDeviceMute", true},
        {"video test", [] { return int(agora_start_video_device_test(0x100000005LL)); }, "vdm.startDeviceTest",
         "vdm.startDeviceTest(4294967301)", nullptr, "StartVideoDeviceTest", true},
        {"video test stop", [] { return int(agora_stop_video_device_test()); }, "vdm.stopDeviceTest",
         "vdm.stopDeviceTest()", nullptr, "StopVideoDeviceTest", true},
        {"playback test", [] { return int(agora_start_playback_device_test("/tmp/ring.wav")); },
         "adm.startPlaybackDeviceTest", R"(adm.startPlaybackDeviceTest("/tmp/ring.wav"))", nullptr,
         "StartPlaybackDeviceTest", true},
        {"playback test stop", [] { return int(agora_stop_playback_device_test()); }, "adm.stopPlaybackDeviceTest",
         "adm.stopPlaybackDeviceTest()", nullptr, "StopPlaybackDeviceTest", true},
        {"recording test", [] { return int(agora_start_recording_device_test(300)); },
         "adm.startRecordingDeviceTest", "adm.startRecordingDeviceTest(300)", nullptr, "StartRecordingDeviceTest",
         true},
        {"recording test stop", [] { return int(agora_stop_recording_device_test()); }, "adm.stopRecordingDeviceTest",
         "adm.stopRecordingDeviceTest()", nullptr, "StopRecordingDeviceTest", true},
    };
}

// Each case runs once with the engine succeeding and once with it answering -2. The journal must
// hold exactly one line, so an extra engine call fails the test as well.
TEST_F(DeviceExports, ChoiceVolumeMuteAndTestCallsReachTheirManagerOperation) {
    for (const CallCase& c : CallCases()) {
        for (int engineResult : {0, -2}) {
            SCOPED_TRACE(std::string(c.label) + " answering " + std::to_string(engineResult));
            Forget();
            rtcsim_set_result(c.engineMethod, engineResult);
            // For -2, a bool export answers false, seen here as 0, while a volume export hands
            // back -2 itself. For 0, they give 1 and 0.
            const int expected = c.boolean ? int(engineResult == 0) : engineResult;
            EXPECT_EQ(c.call(), expected);
            EXPECT_EQ(Journal(), c.engineCall + "\n");
            Lines lines;
            // This line is logged before the engine answers, so it is expected on the failing run
            // too.
            if (c.before) lines.push_back({SMP_INFO, c.before});
            lines.push_back(engineResult == 0 ? LogLine{SMP_INFO, std::string(c.resultName) + " OK"}
                                              : LogLine{SMP_WARN, std::string(c.resultName) + " Failed, Code:-2"});
            EXPECT_EQ(LogCapture::Get().Take(), lines);
        }
    }
}

// 256 and -1 are the nearest values outside the range, and the int limits cover the far ends. The
// answer -1 is also what a missing audio manager gives; the warning in the log is what tells the
// two apart.
TEST_F(DeviceExports, VolumesOutside0To255AreRefusedBeforeTheEngine) {
    for (int volume : {256, -1, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(volume);
        Forget();
        EXPECT_EQ(agora_set_audio_device_vol(volume, kRecording), -1);
        EXPECT_EQ(Journal(), "");
        EXPECT_EQ(LogCapture::Get().Take(), (Lines{{SMP_WARN, "VOLUME VALUE INVALID:" + std::to_string(volume)}}));
    }
}

TEST_F(DeviceExports, ReadVolumeIsTheValueOrTheEngineCode) {
    // Sets the value that the simulated engine writes through the out parameter of that call,
    // given as text.
    rtcsim_set_out("adm.getPlaybackDeviceVolume", "120");
    rtcsim_set_out("adm.getRecordingDeviceVolume", "0");
    EXPECT_EQ(agora_get_audio_device_vol(kPlayback), 120);
    EXPECT_EQ(agora_get_audio_device_vol(0), 120);
    EXPECT_EQ(agora_get_audio_device_vol(kRecording), 0);
    EXPECT_EQ(LogCapture::Get().Take(), (Lines{
                                            {SMP_INFO, "GetPlaybackVol OK"},
                                            {SMP_INFO, "Playback Device Vol:120"},
                                            {SMP_INFO, "GetPlaybackVol OK"},
                                            {SMP_INFO, "Playback Device Vol:120"},
                                            {SMP_INFO, "GetRecordingVol OK"},
                                            {SMP_INFO, "Recording Device Vol:0"},
                                        }));
    // The logged argument is 0 even where 120 was set as the out value, so the journal cannot be
    // used to check the volume that was read.
    EXPECT_EQ(Journal(), "adm.getPlaybackDeviceVolume(0)\nadm.getPlaybackDeviceVolume(0)\n"
                         "adm.getRecordingDeviceVolume(0)\n");

    // The engine wrote a volume and then failed: the failure is the answer.
    rtcsim_set_out("adm.getRecordingDeviceVolume", "77");
    rtcsim_set_result("adm.getRecordingDeviceVolume", -5);
    EXPECT_EQ(agora_get_audio_device_vol(kRecording), -5);
    // On failure the "Recording Device Vol" line is absent, so the 77 appears neither in the
    // answer nor in the log.
    EXPECT_EQ(LogCapture::Get().Take(), (Lines{{SMP_WARN, "GetRecordingVol Failed, Code:-5"}}));
}

// A false answer covers both "not muted" and "could not be read", as the last two cases show with
// the flag set. Positive codes count as failures too: 4 gives false just as -3 does. The line
// naming the type is logged on success alone.
TEST_F(DeviceExports, MuteQueryIsTrueOnlyWhenTheEngineAnswersZeroWithTheFlagSet) {
    struct Case {
        int type;
        const char* method;
        const char* flag;
        int engineResult;
        bool muted;
        Lines lines;
    } cases[] = {
        {kRecording, "adm.getRecordingDeviceMute", "true", 0, true,
         {{SMP_INFO, "IsRecordingMute OK"}, {SMP_INFO, "IsAudioDeviceMute Type:Recording"}}},
        {kPlayback, "adm.getPlaybackDeviceMute", "false", 0, false,
         {{SMP_INFO, "IsPlaybackMute OK"}, {SMP_INFO, "IsAudioDeviceMute Type:Playback"}}},
        {0, "adm.getPlaybackDeviceMute", "true", 0, true,
         {{SMP_INFO, "IsPlaybackMute OK"}, {SMP_INFO, "IsAudioDeviceMute Type:Playback"}}},
        {kRecording, "adm.getRecordingDeviceMute", "true", -3, false, {{SMP_WARN, "IsRecordingMute Failed, Code:-3"}}},
        {kPlayback, "adm.getPlaybackDeviceMute", "true", 4, false, {{SMP_WARN, "IsPlaybackMute Failed, Code:4"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.flag + " " + std::to_string(c.engineResult));
        Forget();
        rtcsim_set_out(c.method, c.flag);
        rtcsim_set_result(c.method, c.engineResult);
        EXPECT_EQ(agora_is_audio_device_mute(c.type), c.muted);
        EXPECT_EQ(LogCapture::Get().Take(), c.lines);
    }
}

// Every device export with the answer it gives without its manager.
struct AbsentCase {
    const char* label;
    std::function<int()> call;
    // Exports that answer bool are cast to int, so their false is 0 here.
    int answer;
    bool needsVideo;  // needs the video device manager, else the audio one
};

// Shared by both tests below. Listing gives 1, which differs from the -1 for a buffer that does
// not fit; counts and volumes give -1, and the bool exports give false. The volume of 300 has to
// stay silent like the rest, so the missing manager must be noticed before the range check logs
// its warning.
std::vector<AbsentCase> AbsentCases() {
    // Static because the lambdas capture nothing and run after this function has returned; a local
    // array could not be used by them and would be gone by then.
    static char buffer[64];
    return {
        {"enum video", [] { return agora_enum_device(buffer, sizeof buffer, 0); }, 1, true},
        {"enum recording", [] { return agora_enum_device(buffer, sizeof buffer, 1); }, 1, false},
        {"enum playback", [] { return agora_enum_device(buffer, sizeof buffer, 2); }, 1, false},
        {"set video", [] { return int(agora_set_device("v", 0)); }, 0, true},
        {"set recording", [] { return int(agora_set_device("r", 1)); }, 0, false},
        {"set playback", [] { return int(agora_set_device("p", 2)); }, 0, false},
        {"count video", [] { return agora_get_device_count(0); }, -1, true},
        {"count recording", [] { return agora_get_device_count(1); }, -1, false},
        {"count playback", [] { return agora_get_device_count(2); }, -1, false},
        {"set volume", [] { return agora_set_audio_device_vol(10, 1); }, -1, false},
        {"set invalid volume", [] { return agora_set_audio_device_vol(300, 1); }, -1, false},
        {"get volume recording", [] { return agora_get_audio_device_vol(1); }, -1, false},
        {"get volume playback", [] { return agora_get_audio_device_vol(2); }, -1, false},
        {"is mute recording", [] { return int(agora_is_audio_device_mute(1)); }, 0, false},
        {"is mute playback", [] { return int(agora_is_audio_device_mute(0)); }, 0, false},
        {"set mute recording", [] { return int(agora_set_audio_device_mute(true, 1)); }, 0, false},
        {"set mute playback", [] { return int(agora_set_audio_device_mute(true, 2)); }, 0, false},
        {"video test", [] { return int(agora_start_video_device_test(5)); }, 0, true},
        {"video test stop", [] { return int(agora_stop_video_device_test()); }, 0, true},
        {"playback test", [] { return int(agora_start_playback_device_test("/tmp/a.wav")); }, 0, false},
        {"playback test stop", [] { return int(agora_stop_playback_device_test()); }, 0, false},
        {"recording test", [] { return int(agora_start_recording_device_test(100)); }, 0, false},
        {"recording test stop", [] { return int(agora_stop_recording_device_test()); }, 0, false},
    };
}

// Uses a plain TEST because the DeviceExports fixture would start the engine, and no managers may
// exist here.
TEST(DeviceExportsWithoutManagers, BeforeStartEveryExportGivesItsFixedAnswerSilently) {
    ResetEngine();
    LogCapture::Get().Take();
    for (const AbsentCase& c : AbsentCases()) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.call(), c.answer);
    }
    EXPECT_EQ(LogCapture::Get().Take(), Lines{});
    EXPECT_EQ(Journal(), "");
}

TEST(DeviceExportsWithoutManagers, ARefusedManagerSilencesOnlyTheExportsThatNeedIt) {
    struct Refusal {
        // The result key of the start-up query to refuse: interface 2 supplies the video device
        // manager and interface 1 the audio one.
        const char* query;
        bool video;
    } refusals[] = {{"queryInterface:2", true}, {"queryInterface:1", false}};
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.query);
        ResetEngine();
        // The refusal has to be in place before agora_init. The managers are obtained during
        // start-up, which is why the ResetEngine calls in the inner loop do not bring the refused
        // one back.
        rtcsim_set_result(refusal.query, -1);
        // Start-up is expected to succeed even though one manager is refused.
        ASSERT_TRUE(agora_init("device-tests", sim_session::RefusedPort()));
        for (const AbsentCase& c : AbsentCases()) {
            SCOPED_TRACE(c.label);
            ResetEngine();
            LogCapture::Get().Take();
            const int answer = c.call();
            // True when the export depends on the manager refused in this round: with video
            // refused, "set video" must be silent while "set recording" must still work.
            if (c.needsVideo == refusal.video) {
                EXPECT_EQ(answer, c.answer);
                EXPECT_EQ(LogCapture::Get().Take(), Lines{});
                EXPECT_EQ(Journal(), "");
            } else {
                // A log line is proof enough that the call got past the manager check; the exact
                // answers and lines are covered by the fixture's tests. The volume of 300 passes
                // through its warning.
                EXPECT_NE(LogCapture::Get().Take(), Lines{});
            }
        }
        // Ends this round's engine so that the next agora_init queries the managers again under
        // the other refusal.
        agora_shutdown(true);
    }
}

}  // namespace
