// The video exports against the simulated engine: each one's argument line, the engine call
// as the engine journals it, the result line and the result; the conversions (records, window
// ids, mirror modes); the canvas map.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ifce.h"
#include "log_capture.h"
#include "sim_session.h"
#include "rtcsim.h"

namespace {

using smplog::SMP_INFO;
using smplog::SMP_WARN;
using sim_session::Journal;
using sim_session::RefusedPort;
using sim_session::ResetEngine;

// Ties one export to all that a single call of it must leave behind. The same row is used with a
// running engine and with none, so the call has to be repeatable and its expected lines may not
// depend on earlier calls.
struct OpCase {
    // Not always the word that opens the argument line or names the engine method: the preview
    // rows expect "StartPreview Local Video OK" after a plain startPreview().
    const char* name;             // the result line's name
    std::function<int()> call;    // the export
    const char* argumentLine;     // null: none
    // The text before the first '(' is also the key under which the test sets the engine's answer,
    // so it has to begin with the method as the simulator names it, with "params." in front for
    // calls on the parameter interface.
    std::string engineCall;       // the journal line, without its line feed
    // Expected after a failure as well as after a success.
    std::vector<LogLine> after;   // lines after the result line
};

constexpr long long kBigWindow = 0x100000005LL;  // above 32 bits: low word 5

// One row per export with an engine call (the two switches have one row per side).
std::vector<OpCase> OpCases() {
    // Values are picked so that a narrowed or swapped argument shows. The uid 4000000000 does not
    // fit a signed 32-bit int, and kBigWindow printed as 4294967301 turns into 5 when only 32 bits
    // are kept. Positions use four different numbers, so two exchanged edges change the text.
    // Backslashes in the raw strings are literal: the journal puts a string argument in quotes and
    // escapes the quotes inside it.
    return {
        {"EnableVideo", [] { return agora_enable_video(true); }, nullptr, "enableVideo()", {}},
        {"DisableVideo", [] { return agora_enable_video(false); }, nullptr, "disableVideo()", {}},
        {"SetVideoProfile", [] { return agora_set_video_profile(40, true); },
         "SetVideoProfile Args:[profile:40], [swap:1]", "setVideoProfile(40,true)", {}},
        {"SetupLocalVideo", [] { return agora_setup_local_video(1234, 2); },
         "SetupLocalVideo Args:[wndId:1234], [type:2]",
         R"(setupLocalVideo({"view":1234,"renderMode":2,"uid":0,"priv":0}))",
         {{SMP_INFO, "_SaveVideoCanvas uid:0"}}},
        {"SetupRemoteVideo", [] { return agora_setup_remote_video(4000000000u, kBigWindow, 3); },
         "SetupRemoteVideo Args:[uid:4000000000], [wndId:4294967301], [type:3]",
         R"(setupRemoteVideo({"view":4294967301,"renderMode":3,"uid":4000000000,"priv":0}))",
         {{SMP_INFO, "_SaveVideoCanvas uid:4000000000"}}},
        {"SetLocalRenderMode", [] { return agora_set_local_render_mode(2); }, "SetLocalRenderMode Args:2",
         R"(params.setObject("che.video.render_mode","{\"uid\":0,\"mode\":2}"))", {}},
        {"SetRemoteRenderMode", [] { return agora_set_remote_render_mode(1001, 1); },
         "SetRemoteRenderMode Args:[uid:1001], [type:1]",
         R"(params.setObject("che.video.render_mode","{\"uid\":1001,\"mode\":1}"))", {}},
        {"StartPreview Local Video", [] { return agora_preview_local_video(true); }, nullptr, "startPreview()", {}},
        {"StopPreview Local Video", [] { return agora_preview_local_video(false); }, nullptr, "stopPreview()", {}},
        {"EnableLocalVideo", [] { return agora_enable_local_video(false); }, "EnableLocalVideo Args:0",
         R"(params.setParameters("{\"rtc.video.capture\":false,\"che.video.local.capture\":false,)"
         R"(\"che.video.local.render\":false,\"che.video.local.send\":false}"))", {}},
        {"MuteLocalVideoStream", [] { return agora_mute_local_video_stream(true); }, "MuteLocalVideoStream Args:1",
         R"(params.setParameters("{\"rtc.video.mute_me\":true,\"che.video.local.send\":false}"))", {}},
        {"MuteRemoteVideoStream", [] { return agora_mute_remote_video_stream(77, true); },
         "MuteRemoteVideoStream Args:[uid:77], [mute:1]",
         R"(params.setObject("rtc.video.mute_peer","{\"uid\":77,\"mute\":true}"))", {}},
        {"MuteAllRemoteVideoStreams", [] { return agora_mute_all_remote_video_streams(true); },
         "MuteAllRemoteVideoStreams Args:1", R"(params.setBool("rtc.video.mute_peers",true))", {}},
        {"SetDefaultMuteAllRemoteVideoStreams", [] { return agora_set_default_mute_all_remote_video_streams(false); },
         "SetDefaultMuteAllRemoteVideoStreams Args:0",
         R"(params.setBool("rtc.video.set_default_mute_peers",false))", {}},
        {"AddVideoWatermark", [] { return agora_add_video_watermark("/img/mark.png", 1, 2, 30, 40); },
         "AddVideoWatermark Args:[url:/img/mark.png], [pos:1,2,30,40]",
         R"(addVideoWatermark({"url":"/img/mark.png","x":1,"y":2,"width":30,"height":40}))", {}},
        {"ClearVideoWatermarks", [] { return agora_clear_video_watermarks(); }, nullptr, "clearVideoWatermarks()", {}},
        {"EnableDualStreamMode", [] { return agora_enable_dual_stream_mode(true); }, "EnableDualStreamMode Args:1",
         R"(params.setParameters("{\"rtc.dual_stream_mode\":true,\"che.video.enableLowBitRateStream\":1}"))", {}},
        {"SetRemoteVideoStreamType", [] { return agora_set_remote_video_stream_type(1001, 1); },
         "SetRemoteVideoStreamType Args:[uid:1001], [type:1]",
         R"(params.setParameters("{\"rtc.video.set_remote_video_stream\":{\"uid\":1001,\"stream\":1}, )"
         R"(\"che.video.setstream\":{\"uid\":1001,\"stream\":1}}"))", {}},
        {"SetRemoteDefaultVideoStreamType", [] { return agora_set_remote_default_video_stream_type(1); },
         "SetRemoteDefaultVideoStreamType Args:1",
         R"(params.setInt("rtc.video.set_remote_default_video_stream_type",1))", {}},
        {"SetVideoQualityParameters", [] { return agora_set_video_quality_parameters(true); },
         "SetVideoQualityParameters Args:1",
         R"(params.setParameters("{\"rtc.video.prefer_frame_rate\":true,\"che.video.prefer_frame_rate\":true}"))",
         {}},
        {"SetLocalVideoMirrorMode", [] { return agora_set_local_video_mirror_mode(1); },
         "SetLocalVideoMirrorMode Args:1",
         R"(params.setString("che.video.localViewMirrorSetting","forceMirror"))", {}},
        // The position a, b, c, d is top, left, right, bottom; this form's window id is 32 bits.
        {"StartScreenCapture", [] { return agora_start_screen_capture(kBigWindow, 15, 10, 20, 30, 40, 800); },
         "StartScreenCapture Args:[sid:4294967301], [freq:15], [pos:10,20,30,40], [bitrate:800]",
         R"(startScreenCapture(5,15,{"top":10,"left":20,"bottom":40,"right":30},800))", {}},
        {"StopScreenCapture", [] { return agora_stop_screen_capture(); }, nullptr, "stopScreenCapture()", {}},
        {"UpdateScreenCaptureRegion", [] { return agora_update_screen_capture_region(10, 20, 30, 40); },
         "UpdateScreenCaptureRegion Args:[pos:10,20,30,40]]",
         R"(updateScreenCaptureRegion({"top":10,"left":20,"bottom":40,"right":30}))", {}},
        {"SetVideoEncoderConfiguration",
         [] { return agora_set_video_encoder_configuration(1280, 720, 30, 10, 1130, 200, 1, 2); },
         "SetVideoEncoderConfiguration Args: [width:1280], [height:720], [frame_rate:30], [min_frame_rate:10], "
         "[bitrate:1130], [min_bitrate:200], [mode:1], [degradPref:2]",
         R"(setVideoEncoderConfiguration({"dimensions":{"width":1280,"height":720},"frameRate":30,)"
         R"("minFrameRate":10,"bitrate":1130,"minBitrate":200,"orientationMode":1,"degradationPreference":2}))",
         {}},
        {"StartScreenCaptureByDisplayId",
         [] { return agora_start_screen_capture_by_displayId(4000000000u, 1, 2, 3, 4, 1920, 1080, 5, 900, false); },
         "StartScreenCaptureByDisplayId Args: [display_id:4000000000], [iRegionX:1], [iRegionY:2], "
         "[iRegionWidth:3], [iRegionHeight:4], [iScparamsWidth:1920], [iScparamsHeight:1080], "
         "[iScparamsFrameRate:5], [iScparamsBitrate:900], [bScparamsCapbureMouseCursor:0]",
         R"(startScreenCaptureByDisplayId(4000000000,{"x":1,"y":2,"width":3,"height":4},)"
         R"({"dimensions":{"width":1920,"height":1080},"frameRate":5,"bitrate":900,"captureMouseCursor":false}))",
         {}},
        // The window of this form is the whole 64-bit handle.
        {"StartScreenCaptureByWindowId",
         [] { return agora_start_screen_capture_by_windowId(kBigWindow, 1, 2, 3, 4, 640, 480, 15, 500, true); },
         "StartScreenCaptureByWindowId Args: [llWndId:4294967301], [iRegionX:1], [iRegionY:2], "
         "[iRegionWidth:3], [iRegionHeight:4], [iScparamsWidth:640], [iScparamsHeight:480], "
         "[iScparamsFrameRate:15], [iScparamsBitrate:500], [bScparamsCapbureMouseCursor:1]",
         R"(startScreenCaptureByWindowId(4294967301,{"x":1,"y":2,"width":3,"height":4},)"
         R"({"dimensions":{"width":640,"height":480},"frameRate":15,"bitrate":500,"captureMouseCursor":true}))",
         {}},
        {"SetScreenCaptureContentHint", [] { return agora_set_screen_capture_content_hint(2); },
         "SetScreenCaptureContentHint Args: [contentHint:2]", "setScreenCaptureContentHint(2)", {}},
        {"UpdateScreenCaptureParameters",
         [] { return agora_update_screen_capture_parameters(1280, 720, 10, 0, false); },
         "UpdateScreenCaptureParameters Args: [iScparamsWidth:1280], [iScparamsHeight:720], "
         "[iScparamsFrameRate:10], [iScparamsBitrate:0], [bScparamsCapbureMouseCursor:0]",
         R"(updateScreenCaptureParameters({"dimensions":{"width":1280,"height":720},"frameRate":10,"bitrate":0,)"
         R"("captureMouseCursor":false}))",
         {}},
        {"SetCameraCapturerConfiguration", [] { return agora_set_camera_capturer_configuration(2); },
         "SetCameraCapturerConfiguration Args: [preference:2]",
         R"(setCameraCapturerConfiguration({"preference":2}))", {}},
    };
}

// Builds the complete log of one call in the order of writing: the argument line if the row has
// one, the result line, then the row's trailing lines. SetupLocalVideo with result -7 gives three
// lines, the middle one being the warning "SetupLocalVideo Failed, Code:-7".
std::vector<LogLine> ExpectedLines(const OpCase& c, int result) {
    std::vector<LogLine> lines;
    if (c.argumentLine) lines.push_back({SMP_INFO, c.argumentLine});
    // Success is exactly 0. A positive answer counts as a failure too, so 5 expects a warning that
    // ends in "Failed, Code:5".
    if (result == 0) {
        lines.push_back({SMP_INFO, std::string(c.name) + " OK"});
    } else {
        lines.push_back({SMP_WARN, std::string(c.name) + " Failed, Code:" + std::to_string(result)});
    }
    // Not tied to the result: the setup exports log the saving of the canvas even when the engine
    // has refused the view.
    lines.insert(lines.end(), c.after.begin(), c.after.end());
    return lines;
}

// Fixture for the plain exports, which take no handle and so work on state shared by the whole
// process. Starting is left to each test instead of a SetUp, because some tests need the exports
// before initialisation.
class VideoExports : public ::testing::Test {
protected:
    void Start() {
        ResetEngine();
        ASSERT_TRUE(agora_init("video-tests", RefusedPort()));
        // Initialisation may leave engine calls and log lines of its own. They are dropped here so
        // that a test can compare the whole journal and the whole log with just what it caused.
        ResetEngine();
        LogCapture::Get().Take();
    }
    // Runs after tests that never called Start as well, so the shutdown export is also reached
    // without a preceding agora_init.
    void TearDown() override { agora_shutdown(true); }
};

// Takes every row through three engine answers: 0, a negative code and a positive one. The export
// has to hand each of them back unchanged, and the answer may alter only the result line, not the
// engine call or the other lines.
TEST_F(VideoExports, EachMakesItsEngineCallAndPassesTheResultBack) {
    Start();
    for (const OpCase& c : OpCases()) {
        // For the render mode rows this cuts "params.setObject" out of the expected call,
        // everything from the first parenthesis on being arguments.
        const std::string method = c.engineCall.substr(0, c.engineCall.find('('));
        for (int result : {0, -3, 5}) {
            SCOPED_TRACE(std::string(c.name) + " answering " + std::to_string(result));
            // Each round needs an empty journal and an empty log, because the checks below compare
            // complete texts and do not search in them.
            ResetEngine();
            rtcsim_set_result(method.c_str(), result);
            LogCapture::Get().Take();
            EXPECT_EQ(c.call(), result);
            // Equality with one line and its line feed also rules out a second engine call by the
            // same export.
            EXPECT_EQ(Journal(), c.engineCall + "\n");
            EXPECT_EQ(LogCapture::Get().Take(), ExpectedLines(c, result));
        }
    }
}

// Start is left out on purpose. The -7 is logged just like an engine answer, and the argument line
// and trailing lines are still expected, so ExpectedLines can be used unchanged.
TEST_F(VideoExports, BeforeStartEachAnswersMinus7WithoutAnEngineCall) {
    ResetEngine();
    LogCapture::Get().Take();
    for (const OpCase& c : OpCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(), -7);
        EXPECT_EQ(LogCapture::Get().Take(), ExpectedLines(c, -7));
    }
    // One check after the loop covers all rows, since nothing resets the journal between them.
    EXPECT_EQ(Journal(), "");
}

// Modes 0, 1 and 2 each become a text for the engine. Other numbers are answered with -2 before
// any engine call, but after the argument line has been logged. The two extreme ints and -1 show
// that the range is limited on both sides.
TEST_F(VideoExports, MirrorModesAndTheirTexts) {
    Start();
    struct Case {
        int mode;
        const char* call;  // null: no call
        int result;
    } cases[] = {
        {0, R"(params.setString("che.video.localViewMirrorSetting","default"))", 0},
        {1, R"(params.setString("che.video.localViewMirrorSetting","forceMirror"))", 0},
        {2, R"(params.setString("che.video.localViewMirrorSetting","disableMirror"))", 0},
        {3, nullptr, -2},
        {-1, nullptr, -2},
        {INT_MAX, nullptr, -2},
        {INT_MIN, nullptr, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ResetEngine();
        LogCapture::Get().Take();
        EXPECT_EQ(agora_set_local_video_mirror_mode(c.mode), c.result);
        EXPECT_EQ(Journal(), c.call ? std::string(c.call) + "\n" : "");
        const std::string args = "SetLocalVideoMirrorMode Args:" + std::to_string(c.mode);
        // A refusal made by the export itself is logged in the same form as a failure reported by
        // the engine: a warning with the code, here -2.
        const std::vector<LogLine> expected = {
            {SMP_INFO, args},
            c.result == 0 ? LogLine{SMP_INFO, "SetLocalVideoMirrorMode OK"}
                          : LogLine{SMP_WARN, "SetLocalVideoMirrorMode Failed, Code:-2"},
        };
        EXPECT_EQ(LogCapture::Get().Take(), expected);
    }
}

// Without the parameter interface a mirror mode out of range is still refused with -2; every
// call that reaches the holder answers -7.
TEST_F(VideoExports, WithoutTheParameterInterfaceParameterCallsAnswerMinus7) {
    ResetEngine();
    // Has to be set before agora_init, so that the query made for the parameter interface fails.
    // Initialisation is still expected to succeed without that interface.
    rtcsim_set_result("queryInterface:3", -1);
    ASSERT_TRUE(agora_init("video-tests", RefusedPort()));
    // Only the first pair names its type; the braced pairs after it take the type deduced from
    // that one.
    for (const auto& [mode, result] : {std::pair{1, -7}, {3, -2}, {-1, -2}}) {
        SCOPED_TRACE(mode);
        ResetEngine();
        EXPECT_EQ(agora_set_local_video_mirror_mode(mode), result);
    }
    EXPECT_EQ(agora_set_local_render_mode(2), -7);
    EXPECT_EQ(agora_mute_all_remote_video_streams(true), -7);
    // The journal was last reset in the final round of the loop, so this covers the refused mode
    // -1 and the two parameter calls above. It must stand before the next call, which does reach
    // the engine.
    EXPECT_EQ(Journal(), "");
    // A method of the engine itself still works, which shows that the -7 answers come from the
    // parameter interface alone and not from an engine that failed to start.
    EXPECT_EQ(agora_enable_video(true), 0);
}

// Unlike the rows of OpCases, this export writes neither an argument line nor a result line, just
// one warning, and its -1 does not depend on whether the engine runs.
TEST_F(VideoExports, ScreenCaptureByScreenRectIsRefusedInEveryState) {
    // The order matters: the round without an engine has to come first, because Start is undone
    // only in TearDown.
    for (bool started : {false, true}) {
        SCOPED_TRACE(started);
        if (started) Start();
        ResetEngine();
        LogCapture::Get().Take();
        EXPECT_EQ(agora_start_screen_capture_by_screen_rect(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, true), -1);
        EXPECT_EQ(LogCapture::Get().Take(), (std::vector<LogLine>{{SMP_WARN, "Only avaliable in Windows"}}));
        EXPECT_EQ(Journal(), "");
    }
}

// No row of OpCases saves a canvas for uid 5, so there is nothing to remove. Both lines are
// written all the same, and no result line follows them.
TEST_F(VideoExports, RemovingAVideoWithoutCanvasWritesOnlyItsLines) {
    LogCapture::Get().Take();
    agora_remove_video(5);
    const std::vector<LogLine> expected = {{SMP_INFO, "RemoveVideo Args:5"}, {SMP_INFO, "_RemoveVideoCanvas uid:5"}};
    EXPECT_EQ(LogCapture::Get().Take(), expected);
}

// An engine owner of the test's own, whose canvas map the test can read.
class CanvasApp : public AgoraApp {
public:
    using AgoraApp::canvases;
};

// Works on an AgoraApp object directly and not through the exports. GoogleTest builds a new
// fixture for each test, so every test begins with its own object and an empty canvas map.
class VideoCanvases : public ::testing::Test {
protected:
    // The app member already exists when SetUp runs, so anything its construction logs or journals
    // is dropped here as well.
    void SetUp() override {
        ResetEngine();
        LogCapture::Get().Take();
    }
    // Also reached when a test has never called Init or has already called Shutdown itself, so a
    // needless or repeated shutdown has to be harmless.
    void TearDown() override { app.Shutdown(true); }
    CanvasApp app;
};

// Saving does not depend on the engine's consent: the call answers -7, yet the canvas is in the
// map afterwards under key 0, the local user id as long as SetUid has not been called.
TEST_F(VideoCanvases, BeforeStartTheCanvasIsStoredUnderTheLocalUserId) {
    EXPECT_EQ(app.SetupLocalVideo(1234, agora::rtc::RENDER_MODE_HIDDEN), -7);
    // Fatal on purpose, since at(0) on the next line would throw if the map were empty.
    ASSERT_EQ(app.canvases.size(), 1u);
    const agora::rtc::VideoCanvas& canvas = *app.canvases.at(0);
    // The engine's view type is a pointer, so the integer window id is carried as the pointer's
    // value and never followed.
    EXPECT_EQ(canvas.view, reinterpret_cast<agora::rtc::view_t>(1234));
    EXPECT_EQ(canvas.renderMode, 1);
    EXPECT_EQ(canvas.uid, 0u);
    const std::vector<LogLine> expected = {
        {SMP_INFO, "SetupLocalVideo Args:[wndId:1234], [type:1]"},
        {SMP_WARN, "SetupLocalVideo Failed, Code:-7"},
        {SMP_INFO, "_SaveVideoCanvas uid:0"},
    };
    EXPECT_EQ(LogCapture::Get().Take(), expected);
    EXPECT_EQ(Journal(), "");
}

// Sets two views in a row. Both reach the engine, but the map keeps the canvas of the first call,
// so the engine was last given 222 while the stored view is still 111.
TEST_F(VideoCanvases, TheFirstCanvasStaysAndRemovalClearsItsView) {
    ASSERT_EQ(app.Init("video-tests", RefusedPort()), 0);
    ResetEngine();
    EXPECT_EQ(app.SetupLocalVideo(111, agora::rtc::RENDER_MODE_FIT), 0);
    EXPECT_EQ(app.SetupLocalVideo(222, agora::rtc::RENDER_MODE_FIT), 0);
    EXPECT_EQ(Journal(),
              "setupLocalVideo({\"view\":111,\"renderMode\":2,\"uid\":0,\"priv\":0})\n"
              "setupLocalVideo({\"view\":222,\"renderMode\":2,\"uid\":0,\"priv\":0})\n");
    ASSERT_EQ(app.canvases.size(), 1u);
    // This second owner keeps the canvas alive once the map has dropped it, which lets the test
    // see that removal also set the view to null.
    const std::shared_ptr<agora::rtc::VideoCanvas> first = app.canvases.at(0);
    EXPECT_EQ(first->view, reinterpret_cast<agora::rtc::view_t>(111));

    // Removal works on the map alone. The journal is compared with this text at the end to show
    // that neither removal called the engine.
    const std::string calls = Journal();
    LogCapture::Get().Take();
    app.RemoveLocalVideo();
    EXPECT_EQ(first->view, nullptr);
    EXPECT_TRUE(app.canvases.empty());
    // The map is already empty here; a repeated removal still writes its two lines and does
    // nothing else.
    app.RemoveLocalVideo();
    const std::vector<LogLine> expected = {
        {SMP_INFO, "RemoveLocalVideo"}, {SMP_INFO, "_RemoveVideoCanvas uid:0"},
        {SMP_INFO, "RemoveLocalVideo"}, {SMP_INFO, "_RemoveVideoCanvas uid:0"},
    };
    EXPECT_EQ(LogCapture::Get().Take(), expected);
    EXPECT_EQ(Journal(), calls);
}

// The canvases are saved before Init, under key 0 for the local user and key 7 for the remote one,
// and have to outlive both the start and the shutdown of the engine.
TEST_F(VideoCanvases, StartUpAndShutDownLeaveTheCanvasesAlone) {
    app.SetupLocalVideo(111, agora::rtc::RENDER_MODE_HIDDEN);
    app.SetupRemoteVideo(7, 222, agora::rtc::RENDER_MODE_FIT);
    // Copies the map but not the canvases: the entries are shared pointers, so the comparisons
    // below check keys and pointer identity.
    const auto before = app.canvases;
    ASSERT_EQ(before.size(), 2u);
    ASSERT_EQ(app.Init("video-tests", RefusedPort()), 0);
    EXPECT_EQ(app.canvases, before);
    app.Shutdown(true);
    EXPECT_EQ(app.canvases, before);
    // Read separately, because a view cleared in place would leave the pointers, and with them the
    // map comparison, equal.
    EXPECT_EQ(app.canvases.at(7)->view, reinterpret_cast<agora::rtc::view_t>(222));
}

// The canvas is saved while the local user id is 0. After SetUid(1234) the local removal looks
// under 1234, finds nothing and leaves the entry of 0 with its view.
TEST_F(VideoCanvases, LocalRemovalFollowsTheCurrentLocalUserId) {
    app.SetupLocalVideo(111, agora::rtc::RENDER_MODE_HIDDEN);
    app.SetUid(1234);
    app.RemoveLocalVideo();
    ASSERT_EQ(app.canvases.size(), 1u);
    EXPECT_NE(app.canvases.at(0)->view, nullptr);

    // Names the old key directly, so it reaches the entry that the local removal no longer finds.
    app.RemoveVideo(0);
    EXPECT_TRUE(app.canvases.empty());
}

}  // namespace
