// The simulated engine's journal, programmed answers, interfaces, devices and fired events.
#include <cstring>

#include "engine_fixture.h"

namespace rtcsim_test {
namespace {

using namespace agora::rtc;

// The first expectation reads what was journaled before the body ran, so it pins the order of the
// start-up calls: create, initialize, then the query for the media interface.
TEST_F(EngineTest, StartUpAndReleaseAreJournaled) {
    EXPECT_EQ(journal(), "createAgoraRtcEngine()\n"
                         "initialize({\"eventHandler\":" + addr(static_cast<IRtcEngineEventHandler*>(&recorder)) +
                             ",\"appId\":\"app\",\"context\":0})\n"
                         "queryInterface(4,0)\n");
    // Emptying the journal leaves only the observer and shut-down lines for the second
    // expectation.
    rtcsim_reset();
    observe();
    // The media interface is given back while its engine still exists; the expected text has
    // media.release() before release(true).
    media.reset();
    engine->release(true);
    engine = nullptr;
    EXPECT_EQ(journal(), "media.registerVideoFrameObserver(" + addr(static_cast<IVideoFrameObserver*>(&recorder)) +
                             ")\nmedia.release()\nrelease(true)\n");
}

// One engine call and the journal line it must leave, written without the closing line feed, which
// the loop adds.
struct CallCase {
    const char* line;
    std::function<void(IRtcEngine*)> call;
};

// Each argument is journaled as JSON: null pointers as null, texts quoted, records as objects with
// named fields, and enums and window handles as plain decimal numbers. The cases use values at the
// edges of their types and different numbers in neighbouring fields, so that a lost sign or two
// swapped fields would change the line.
TEST_F(EngineTest, EngineCallsAreJournaledWithTheirArguments) {
    // Static, so that a lambda without captures can use it. These two bytes are journaled as hex,
    // 00ff, where "hello" appears as text.
    static char bytes[] = {'\0', '\xff'};
    const CallCase cases[] = {
        {"joinChannel(\"tok\",\"room\",null,3000000000)", [](IRtcEngine* e) { e->joinChannel("tok", "room", nullptr, 3000000000u); }},
        {"joinChannel(null,\"\",\"i\",0)", [](IRtcEngine* e) { e->joinChannel(nullptr, "", "i", 0); }},
        {"startEchoTest()", [](IRtcEngine* e) { e->startEchoTest(); }},
        {"startEchoTest(10)", [](IRtcEngine* e) { e->startEchoTest(10); }},
        {"updateScreenCaptureRegion({\"top\":10,\"left\":20,\"bottom\":40,\"right\":30})",
         [](IRtcEngine* e) {
             // The order is top, left, bottom, right; four different numbers show that none is
             // swapped.
             Rect rect(10, 20, 40, 30);
             e->updateScreenCaptureRegion(&rect);
         }},
        {"updateScreenCaptureRegion(null)", [](IRtcEngine* e) { e->updateScreenCaptureRegion(static_cast<const Rect*>(nullptr)); }},
        {"updateScreenCaptureRegion({\"x\":1,\"y\":2,\"width\":3,\"height\":4})",
         [](IRtcEngine* e) { e->updateScreenCaptureRegion(Rectangle(1, 2, 3, 4)); }},
        {"startScreenCapture(4294967295,15,{\"top\":1,\"left\":2,\"bottom\":4,\"right\":3},800)",
         [](IRtcEngine* e) {
             Rect rect(1, 2, 4, 3);
             e->startScreenCapture(4294967295u, 15, &rect, 800);
         }},
        {"startScreenCaptureByWindowId(4660,{\"x\":0,\"y\":0,\"width\":0,\"height\":0},"
         "{\"dimensions\":{\"width\":1280,\"height\":720},\"frameRate\":15,\"bitrate\":0,\"captureMouseCursor\":false})",
         [](IRtcEngine* e) {
             ScreenCaptureParameters params(VideoDimensions(1280, 720), 15, 0, false);
             // 0x1234 is only a recognisable handle, never a real window; the journal shows it as
             // 4660.
             e->startScreenCaptureByWindowId(reinterpret_cast<view_t>(0x1234), Rectangle(), params);
         }},
        {"setRemoteVoicePosition(-1,0.1,1.0)", [](IRtcEngine* e) { e->setRemoteVoicePosition(-1, 0.1, 1.0); }},
        {"enableLocalAudio(true)", [](IRtcEngine* e) { e->enableLocalAudio(true); }},
        {"setRemoteUserPriority(7,50)", [](IRtcEngine* e) { e->setRemoteUserPriority(7, PRIORITY_HIGH); }},
        {"sendStreamMessage(1,\"hello\",5)", [](IRtcEngine* e) { e->sendStreamMessage(1, "hello world", 5); }},
        {"sendStreamMessage(2,{\"hex\":\"00ff\"},2)", [](IRtcEngine* e) { e->sendStreamMessage(2, bytes, 2); }},
        {"sendStreamMessage(3,null,0)", [](IRtcEngine* e) { e->sendStreamMessage(3, nullptr, 0); }},
        {"createDataStream(42,true,false)",
         [](IRtcEngine* e) {
             // The journal shows what the out-argument held on entry, 42, and not the stream id
             // the call writes to it.
             int id = 42;
             e->createDataStream(&id, true, false);
         }},
        {"setupLocalVideo({\"view\":4660,\"renderMode\":1,\"uid\":5,\"priv\":0})",
         [](IRtcEngine* e) { e->setupLocalVideo(VideoCanvas(reinterpret_cast<view_t>(0x1234), 1, 5)); }},
        {"getUserInfoByUid(7,{\"uid\":0,\"userAccount\":\"\"})",
         [](IRtcEngine* e) {
             UserInfo info;
             e->getUserInfoByUid(7, &info);
         }},
        {"startLastmileProbeTest({\"probeUplink\":true,\"probeDownlink\":false,\"expectedUplinkBitrate\":100,"
         "\"expectedDownlinkBitrate\":4294967295})",
         [](IRtcEngine* e) {
             LastmileProbeConfig config;
             config.probeUplink = true;
             config.expectedUplinkBitrate = 100;
             // The largest 32-bit value must come out unsigned, not as -1.
             config.expectedDownlinkBitrate = 4294967295u;
             e->startLastmileProbeTest(config);
         }},
        {"setLiveTranscoding({\"width\":360,\"height\":640,\"videoBitrate\":400,\"videoFramerate\":15,\"lowLatency\":false,"
         "\"videoGop\":30,\"videoCodecProfile\":100,\"backgroundColor\":0,\"userCount\":1,\"transcodingUsers\":[{\"uid\":9,"
         "\"x\":1,\"y\":0,\"width\":0,\"height\":0,\"zOrder\":0,\"alpha\":0.5,\"audioChannel\":0}],\"transcodingExtraInfo\":"
         "\"\",\"metadata\":null,\"watermark\":null,\"backgroundImage\":null,\"audioSampleRate\":48000,\"audioBitrate\":48,"
         "\"audioChannels\":1,\"audioCodecProfile\":0})",
         [](IRtcEngine* e) {
             TranscodingUser user;
             user.uid = 9;
             user.x = 1;
             user.alpha = 0.5;
             LiveTranscoding transcoding;
             // The count tells how many entries the pointer below covers, so it has to match the
             // single user built here.
             transcoding.userCount = 1;
             transcoding.transcodingUsers = &user;
             // An empty text is journaled as "", while metadata, which is not set here, appears as
             // null.
             transcoding.transcodingExtraInfo = "";
             e->setLiveTranscoding(transcoding);
         }},
    };
    for (const CallCase& c : cases) {
        // The reset makes the journal hold this case alone, so the comparison also fails if a call
        // leaves a second line. The engine itself stays usable across resets.
        rtcsim_reset();
        c.call(engine);
        EXPECT_EQ(journal(), std::string(c.line) + "\n");
    }
}

// The return value is the full length, 14 here, whatever the buffer holds, so a caller can ask for
// the size with a null buffer first. Reading does not empty the journal: the second read gives 14
// again.
TEST_F(EngineTest, JournalReadIsCutToTheBufferAndGivesTheFullLength) {
    rtcsim_reset();
    engine->stopPreview();
    const std::string line = "stopPreview()\n";
    char small[6];
    // Filled with x so that the terminator can only come from the read: six bytes take five
    // characters and the NUL.
    std::memset(small, 'x', sizeof small);
    EXPECT_EQ(rtcsim_journal(small, sizeof small), static_cast<int>(line.size()));
    EXPECT_STREQ(small, "stopP");
    EXPECT_EQ(rtcsim_journal(nullptr, 0), static_cast<int>(line.size()));
}

// Results and out-values are programmed by method name and stay in force until the reset. A method
// with nothing programmed succeeds with 0, as leaveChannel does here.
TEST_F(EngineTest, ProgrammedResultsAndOutValues) {
    rtcsim_set_result("joinChannel", -17);
    EXPECT_EQ(engine->joinChannel(nullptr, "c", nullptr, 1), -17);
    EXPECT_EQ(engine->leaveChannel(), 0);

    int build = 0;
    // Out-values are given as JSON text: a bare number for an int, an object with named fields for
    // a record such as UserInfo below.
    rtcsim_set_out("getVersion", "2001");
    EXPECT_STREQ(engine->getVersion(&build), "2.9.0");
    EXPECT_EQ(build, 2001);

    // With no out-value programmed, stream ids count up from 1.
    int streamId = 0;
    EXPECT_EQ(engine->createDataStream(&streamId, true, true), 0);
    EXPECT_EQ(streamId, 1);
    EXPECT_EQ(engine->createDataStream(&streamId, true, true), 0);
    EXPECT_EQ(streamId, 2);
    // A programmed out-value takes the place of the counter.
    rtcsim_set_out("createDataStream", "77");
    EXPECT_EQ(engine->createDataStream(&streamId, true, true), 0);
    EXPECT_EQ(streamId, 77);
    rtcsim_set_result("createDataStream", -3);
    // The 77 is still programmed, so the 5 shows that failure alone keeps the out-value from being
    // written.
    streamId = 5;
    EXPECT_EQ(engine->createDataStream(&streamId, true, true), -3);
    EXPECT_EQ(streamId, 5) << "a failed call writes no out-value";

    UserInfo info;
    rtcsim_set_out("getUserInfoByUserAccount", R"({"uid":9,"userAccount":"guest"})");
    EXPECT_EQ(engine->getUserInfoByUserAccount("guest", &info), 0);
    EXPECT_EQ(info.uid, 9u);
    EXPECT_STREQ(info.userAccount, "guest");

    EXPECT_EQ(engine->getConnectionState(), CONNECTION_STATE_DISCONNECTED);
    // Here the programmed result is the state itself rather than an error code.
    rtcsim_set_result("getConnectionState", 3);
    EXPECT_EQ(engine->getConnectionState(), CONNECTION_STATE_CONNECTED);

    rtcsim_reset();
    EXPECT_EQ(engine->joinChannel(nullptr, "c", nullptr, 1), 0) << "reset forgets programmed results";
}

// The header class formats its arguments and passes them on to the engine's parameter interface,
// so the journal shows the finished texts and not the formats.
TEST_F(EngineTest, ParameterInterfaceThroughTheHeaderClass) {
    // The constructor queries the interface itself; the reset below clears the journal before the
    // calls under test.
    RtcEngineParameters params(*engine);
    ASSERT_NE(params.parameter(), nullptr);
    rtcsim_reset();

    // The format expands to {"uid":4294967295,"mode":2} before the engine sees it; the journal
    // then escapes its quotes.
    EXPECT_EQ(params.setObject("che.video.render_mode", "{\"uid\":%u,\"mode\":%d}", 4294967295u, 2), 0);
    EXPECT_EQ(params.setParameters("{\"rtc.video.mute_me\":%s}", "true"), 0);
    EXPECT_EQ(params.setBool("rtc.audio.mute_peers", true), 0);
    EXPECT_EQ(params.setString("che.video.localViewMirrorSetting", "forceMirror"), 0);
    EXPECT_EQ(journal(),
              "params.setObject(\"che.video.render_mode\",\"{\\\"uid\\\":4294967295,\\\"mode\\\":2}\")\n"
              "params.setParameters(\"{\\\"rtc.video.mute_me\\\":true}\")\n"
              "params.setBool(\"rtc.audio.mute_peers\",true)\n"
              "params.setString(\"che.video.localViewMirrorSetting\",\"forceMirror\")\n");

    // Per-key results come before the method's own.
    rtcsim_set_result("params.setInt", -1);
    // The key follows the method name after a colon. The first key below finds its own 0, the
    // second has none and falls back to -1.
    rtcsim_set_result("params.setInt:che.audio.set_file_as_playout_volume", 0);
    EXPECT_EQ(params.setInt("che.audio.set_file_as_playout_volume", 50), 0);
    EXPECT_EQ(params.setInt("che.audio.set_file_as_playout_publish_volume", 50), -1);

    int value = 0;
    // A bare value answers for the key asked; an object, as further down, is looked up by key.
    rtcsim_set_out("params.getInt", "1234");
    EXPECT_EQ(params.getInt("che.audio.get_mixing_file_length_ms", value), 0);
    EXPECT_EQ(value, 1234);
    rtcsim_set_out("params.getInt", R"({"che.audio.game_get_effects_volume":80})");
    value = 0;
    EXPECT_EQ(params.getInt("che.audio.game_get_effects_volume", value), 0);
    EXPECT_EQ(value, 80);
    // The 80 is still programmed, yet a failed read must leave the 3 in place.
    rtcsim_set_result("params.getInt", -5);
    value = 3;
    EXPECT_EQ(params.getInt("che.audio.game_get_effects_volume", value), -5);
    EXPECT_EQ(value, 3);
}

// The limit applies to setParameters and setObject alike. Testing exactly 510 characters as well
// as 600 shows that the last permitted one is kept: the shorter text passes whole, the longer
// loses its final 90.
TEST_F(EngineTest, FormattedParameterTextsAreCutAt510Characters) {
    RtcEngineParameters params(engine);
    const std::string fits(510, 'a');
    const std::string tooLong(600, 'b');
    for (const std::string* text : {&fits, &tooLong}) {
        rtcsim_reset();
        params.setParameters("%s", text->c_str());
        params.setObject("k", "%s", text->c_str());
        // For the shorter text this equals the text itself, so one expectation serves both.
        std::string cut(510, (*text)[0]);
        EXPECT_EQ(journal(), "params.setParameters(\"" + cut + "\")\nparams.setObject(\"k\",\"" + cut + "\")\n");
    }
}

TEST_F(EngineTest, RefusedInterfacesLeaveTheirHoldersEmpty) {
    // A number after the colon refuses one interface id and leaves the others available. It must
    // be programmed before params is built, since that constructor makes the query.
    rtcsim_set_result("queryInterface:3", -7);
    rtcsim_set_result("queryInterface:1", -2);
    RtcEngineParameters params(*engine);
    EXPECT_EQ(params.parameter(), nullptr);
    agora::util::AutoPtr<IAudioDeviceManager> adm;
    EXPECT_FALSE(adm.queryInterface(engine, agora::AGORA_IID_AUDIO_DEVICE_MANAGER));
    agora::util::AutoPtr<IVideoDeviceManager> vdm;
    EXPECT_TRUE(vdm.queryInterface(engine, agora::AGORA_IID_VIDEO_DEVICE_MANAGER)) << "only the programmed ids are refused";

    // The reset drops the programmed refusals but does not refill the empty holder. The -7 from
    // the calls below is therefore the header class's own answer, not the result programmed above.
    rtcsim_reset();
    int value = 0;
    EXPECT_EQ(params.setBool("k", true), -7);
    EXPECT_EQ(params.setInt("k", 1), -7);
    EXPECT_EQ(params.setString("k", "v"), -7);
    EXPECT_EQ(params.getInt("k", value), -7);
    EXPECT_EQ(params.setObject("k", "%d", 1), -7);
    EXPECT_EQ(params.setParameters("%d", 1), -7);
    EXPECT_EQ(journal(), "") << "no call reaches the engine without the interface";

    // An id the engine does not know gives an error and a null pointer.
    void* unknown = nullptr;
    EXPECT_NE(engine->queryInterface(static_cast<agora::INTERFACE_ID_TYPE>(9), &unknown), 0);
    EXPECT_EQ(unknown, nullptr);
}

// Each enumeration hands out a collection that the caller must release. The lists come from the
// simulator's defaults until rtcsim_set_devices replaces one, where 0 selects video, 1 recording
// and 2 playback devices.
TEST_F(EngineTest, DeviceManagersAndTheirCollections) {
    agora::util::AutoPtr<IAudioDeviceManager> adm;
    agora::util::AutoPtr<IVideoDeviceManager> vdm;
    ASSERT_TRUE(adm.queryInterface(engine, agora::AGORA_IID_AUDIO_DEVICE_MANAGER));
    ASSERT_TRUE(vdm.queryInterface(engine, agora::AGORA_IID_VIDEO_DEVICE_MANAGER));
    char name[MAX_DEVICE_ID_LENGTH] = {};
    char id[MAX_DEVICE_ID_LENGTH] = {};

    IAudioDeviceCollection* recording = adm->enumerateRecordingDevices();
    ASSERT_NE(recording, nullptr);
    EXPECT_EQ(recording->getCount(), 2);
    EXPECT_EQ(recording->getDevice(1, name, id), 0);
    EXPECT_STREQ(id, "rec-1");
    EXPECT_STREQ(name, "USB Microphone");
    // Two devices have the indexes 0 and 1, so 2 is the first one out of range.
    EXPECT_NE(recording->getDevice(2, name, id), 0);
    recording->release();
    IAudioDeviceCollection* playback = adm->enumeratePlaybackDevices();
    EXPECT_EQ(playback->getCount(), 2);
    playback->release();
    IVideoDeviceCollection* video = vdm->enumerateVideoDevices();
    EXPECT_EQ(video->getCount(), 1);
    video->release();

    // A "fail" entry counts as a device, so the list has three, but asking for its details gives
    // an error.
    ASSERT_EQ(rtcsim_set_devices(2, R"([{"id":"a","name":"A"},{"fail":true},{"id":"c","name":"C"}])"), 0);
    playback = adm->enumeratePlaybackDevices();
    ASSERT_EQ(playback->getCount(), 3);
    // The buffers still hold the microphone's texts, which would hide whether the failed call
    // wrote anything.
    std::memset(id, 0, sizeof id);
    std::memset(name, 0, sizeof name);
    EXPECT_NE(playback->getDevice(1, name, id), 0);
    EXPECT_STREQ(id, "") << "a failed getDevice writes nothing";
    EXPECT_EQ(playback->getDevice(2, name, id), 0);
    EXPECT_STREQ(id, "c");
    playback->release();

    // "null" makes the enumeration itself return no collection, while "[]" gives an empty one that
    // still has to be released.
    ASSERT_EQ(rtcsim_set_devices(0, "null"), 0);
    EXPECT_EQ(vdm->enumerateVideoDevices(), nullptr);
    ASSERT_EQ(rtcsim_set_devices(1, "[]"), 0);
    recording = adm->enumerateRecordingDevices();
    EXPECT_EQ(recording->getCount(), 0);
    recording->release();
    // In turn: broken JSON, an id that is not a text, an unknown field, and a value that is not a
    // list.
    for (const char* bad : {"{", "[{\"id\":1}]", "[{\"nick\":\"x\"}]", "7"}) EXPECT_EQ(rtcsim_set_devices(1, bad), -1) << bad;
    EXPECT_EQ(rtcsim_set_devices(3, "[]"), -1);

    // Volumes and mutes: what was set, unless an out-value is programmed; a programmed one is
    // written also when the query fails.
    int volume = 0;
    bool muted = false;
    EXPECT_EQ(adm->setPlaybackDeviceVolume(120), 0);
    EXPECT_EQ(adm->getPlaybackDeviceVolume(&volume), 0);
    EXPECT_EQ(volume, 120);
    // Nothing has set the recording volume, so the 33 can only come from here.
    rtcsim_set_out("adm.getRecordingDeviceVolume", "33");
    EXPECT_EQ(adm->getRecordingDeviceVolume(&volume), 0);
    EXPECT_EQ(volume, 33);
    EXPECT_EQ(adm->setRecordingDeviceMute(true), 0);
    EXPECT_EQ(adm->getRecordingDeviceMute(&muted), 0);
    EXPECT_TRUE(muted);
    rtcsim_set_out("adm.getPlaybackDeviceMute", "true");
    rtcsim_set_result("adm.getPlaybackDeviceMute", -1);
    muted = false;
    EXPECT_EQ(adm->getPlaybackDeviceMute(&muted), -1);
    EXPECT_TRUE(muted);
    rtcsim_set_result("adm.getRecordingDeviceVolume", -2);
    EXPECT_EQ(adm->getRecordingDeviceVolume(&volume), -2);
    EXPECT_EQ(volume, 33);
    rtcsim_set_result("adm.getPlaybackDeviceVolume", -2);
    // The playback volume has no programmed out-value, so its failed query leaves the 5 alone,
    // although 120 was set earlier.
    volume = 5;
    EXPECT_EQ(adm->getPlaybackDeviceVolume(&volume), -2);
    EXPECT_EQ(volume, 5);

    rtcsim_reset();
    recording = adm->enumerateRecordingDevices();
    // The journal shows both buffers as they were on entry, so they must be empty to match the
    // expected line.
    std::memset(name, 0, sizeof name);
    std::memset(id, 0, sizeof id);
    recording->getDevice(0, name, id);
    recording->release();
    EXPECT_EQ(journal(), "adm.enumerateRecordingDevices()\ndevices.getDevice(0,\"\",\"\")\ndevices.release()\n")
        << "reset brings the default devices back";
}

// An event to fire with its JSON arguments. The last field is the recorder's text in the first
// test below and the reason for the refusal, shown on failure, in the second.
struct FireCase {
    const char* event;
    const char* args;
    const char* seen;
};

// The array holds the event's parameters in order. A null gives a null pointer, which the recorder
// marks as such, apart from an empty text; fields left out of a record are zero; and bytes can be
// given as text or as hex, so 610062 arrives as 97, 0, 98.
TEST_F(EngineTest, FiredEventsDecodeTheirArguments) {
    const FireCase cases[] = {
        {"onUserJoined", "[3000000000, 5]", "onUserJoined 3000000000 5"},
        {"onWarning", "[-3, null]", "onWarning -3 (null)"},
        {"onWarning", "[1, \"\"]", "onWarning 1 "},
        {"onUserMuteVideo", "[7, true]", "onUserMuteVideo 7 true"},
        {"onAudioQuality", "[1, 2, 65535, 0]", "onAudioQuality 1 2 65535 0"},
        {"onLeaveChannel", R"([{"duration": 3, "txKBitRate": 65535, "cpuAppUsage": 12.5}])", "onLeaveChannel 3 65535 12.500000"},
        {"onLeaveChannel", "[{}]", "onLeaveChannel 0 0 0.000000"},
        {"onAudioVolumeIndication", R"([[{"uid": 1, "volume": 2}, {"uid": 4294967295, "volume": 4}], 2, 9])",
         "onAudioVolumeIndication [1:2;4294967295:4;] 9"},
        {"onAudioVolumeIndication", "[[], 0, 0]", "onAudioVolumeIndication [] 0"},
        {"onAudioVolumeIndication", "[null, 0, 0]", "onAudioVolumeIndication null[] 0"},
        {"onStreamMessage", R"([7, 1, {"hex": "610062"}, 3])", "onStreamMessage 7 1 97,0,98, 3"},
        {"onStreamMessage", R"([7, 2, "hello world", 5])", "onStreamMessage 7 2 104,101,108,108,111, 5"},
        {"onLastmileProbeResult", R"([{"state": 1, "uplinkReport": {"jitter": 4}, "downlinkReport": {"availableBandwidth": 9}, "rtt": 30}])",
         "onLastmileProbeResult 1 4 9 30"},
        {"onUserInfoUpdated", R"([7, {"uid": 9, "userAccount": "guest"}])", "onUserInfoUpdated 7 9 guest"},
    };
    for (const FireCase& c : cases) {
        ASSERT_EQ(rtcsim_fire(c.event, c.args), 0) << c.event << " " << c.args;
        // The event has been delivered by the time rtcsim_fire returns, so the newest record can
        // be checked without waiting.
        ASSERT_FALSE(recorder.events().empty());
        EXPECT_EQ(recorder.events().back(), c.seen);
    }
    // Operations the recorder does not override run their empty default bodies.
    EXPECT_EQ(rtcsim_fire("onMicrophoneEnabled", "[true]"), 0);
    EXPECT_EQ(rtcsim_fire("onConnectionLost", "[]"), 0);
    // Each case left exactly one record, and the two events above left none.
    EXPECT_EQ(recorder.events().size(), std::size(cases));
}

// Numbers must fit the parameter's type: 4294967295 and 65535 are accepted in the test above, and
// one more is refused here. Unknown record fields are refused too, so a misspelt name cannot pass
// as a zero.
TEST_F(EngineTest, FireRefusesUnknownEventsAndBadArguments) {
    const FireCase cases[] = {
        {"onUserJoinedd", "[1, 2]", "unknown event"},
        {nullptr, "[]", "no event name"},
        {"onUserJoined", "[1]", "too few arguments"},
        {"onUserJoined", "[1, 2, 3]", "too many arguments"},
        {"onUserJoined", "{\"uid\": 1}", "not an array"},
        {"onUserJoined", "[1, ", "not JSON"},
        {"onUserJoined", nullptr, "no text"},
        {"onUserJoined", "[-1, 2]", "negative user id"},
        {"onUserJoined", "[4294967296, 2]", "user id beyond 32 bits"},
        {"onUserJoined", "[1.5, 2]", "not an integer"},
        {"onAudioQuality", "[1, 2, 65536, 0]", "beyond 16 bits"},
        {"onWarning", "[1, 2]", "a number for a text"},
        {"onUserMuteVideo", "[1, \"yes\"]", "a text for a switch"},
        {"onLeaveChannel", R"([{"durration": 3}])", "unknown field"},
        {"onLeaveChannel", "[[]]", "an array for a record"},
        {"onStreamMessage", R"([1, 1, {"hex": "6"}, 1])", "odd hex digits"},
        {"onStreamMessage", R"([1, 1, {"hex": "zz"}, 1])", "no hex digits"},
        {"onAudioVolumeIndication", R"([[{"uid": "a"}], 1, 0])", "bad record in an array"},
    };
    for (const FireCase& c : cases) EXPECT_EQ(rtcsim_fire(c.event, c.args), -1) << c.seen;
    // Refusal is complete: even when only a later argument or a nested record is bad, the handler
    // is not called.
    EXPECT_TRUE(recorder.events().empty());
}

// A plain test without the fixture, because it needs an engine that has not been initialised. It
// follows one engine through creation, a failed initialize and release, and no event can be fired
// at any of these stages.
TEST(EngineWithoutHandler, FireNeedsAnInitializedEngine) {
    rtcsim_reset();
    IRtcEngine* engine = createAgoraRtcEngine();
    EXPECT_EQ(rtcsim_fire("onConnectionLost", "[]"), -1);
    // The context does carry a handler, so the refusal below comes from the failed result alone.
    rtcsim_set_result("initialize", -101);
    agora::rtc::RtcEngineContext context;
    Recorder recorder;
    context.eventHandler = &recorder;
    EXPECT_EQ(engine->initialize(context), -101);
    EXPECT_EQ(rtcsim_fire("onConnectionLost", "[]"), -1) << "a failed initialize keeps no handler";
    engine->release(true);
    EXPECT_EQ(rtcsim_fire("onConnectionLost", "[]"), -1);
    // Capture frames and remote users are refused as well once the engine is released.
    EXPECT_EQ(rtcsim_push_capture_frame(16, 16, 0), -1);
    EXPECT_EQ(rtcsim_add_remote_user(5, 16, 16, 10), -1);
    // Drops the programmed initialize failure, which would otherwise stay in force for later tests
    // in this process.
    rtcsim_reset();
}

}  // namespace
}  // namespace rtcsim_test
