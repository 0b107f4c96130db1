// The streaming exports against the simulated engine: stream URLs whole to the engine and with
// their keys hidden in the log, the live-transcoding settings as the engine receives them, and
// the settings' own invariants (one user record, owned texts).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ifce.h"
#include "log_capture.h"
#include "rtcsim.h"
#include "sim_session.h"
#include "stream_url.h"

namespace {

using sim_session::Journal;
using sim_session::ResetEngine;
using smplog::SMP_INFO;
using smplog::SMP_WARN;
using Lines = std::vector<LogLine>;

// Log lines show at most a URL's scheme and host: no user name, password, key, token or
// signature in any shape of URL.
TEST(LogUrl, ShowsAtMostSchemeAndHost) {
    struct Case {
        const char* url;
        const char* shown;
    } cases[] = {
        {"rtmp://push.example.com/live/sk_9f8e7d", "rtmp://push.example.com***"},
        {"rtmp://push.example.com:1935/live/sk_9f8e7d?auth=abc", "rtmp://push.example.com:1935***"},
        {"rtmp://user:secret@push.example.com:1935/live/sk?auth=abc", "rtmp://***"},
        {"rtmp://USER:p?PASS@host/app/KEY", "rtmp://***"},
        {"rtmp://USER:p#PASS@host/app/KEY", "rtmp://***"},
        {"rtmp://USER:p/PASS@host/app/KEY", "rtmp://***"},
        {"rtmp://host/app/KEY@x", "rtmp://***"},  // an '@' in the key
        {"rtmp://host/KEY/live", "rtmp://host***"},
        {"rtmp://host/app/KEY/./", "rtmp://host***"},
        {"rtmp://host\\app\\KEY", "rtmp://host***"},
        {"rtmp://host:KEY/app", "rtmp://host***"},  // no digits: no port
        {"rtmp://[2001:db8::1]:1935/live/KEY", "rtmp://[2001:db8::1]:1935***"},
        {"rtmp://[::1]/KEY", "rtmp://[::1]***"},
        {"rtmp://[::1%25KEY]/x", "rtmp://***"},
        {"rtmp://[KEY/x", "rtmp://***"},
        {"rtmp:///KEY", "rtmp://***"},
        {"rtmp://push.example.com", "rtmp://push.example.com"},
        {"rtmp://", "rtmp://"},
        {"host.example/app/KEY?next=http://x/Q", "***"},
        {"user:pw@host/live/KEY", "***"},
        {"rtmp2://host/KEY", "***"},
        {"//host/KEY", "***"},
        {"KEY", "***"},
        {"rtmp://host/live/KEY\nINFO forged", "rtmp://host***"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(log_url(c.url), c.shown);
    }
    EXPECT_EQ(log_url(nullptr), "");
}

TEST(LogImageUrl, ShowsSchemeAndHostOrALocalPathOnly) {
    struct Case {
        const char* url;
        const char* shown;
    } cases[] = {
        {"https://U:P@cdn/img.png?sig=S", "https://***"},
        {"https://cdn.example.com/img.png?sig=S", "https://cdn.example.com***"},
        {"https://[2001:db8::2]/img.png", "https://[2001:db8::2]***"},
        {"/Users/me/mark.png", "/Users/me/mark.png"},
        {"/Users/me/a\tb\nc.png", "/Users/me/a\\tb\\nc.png"},
        {"/img.png?sig=S", "***"},
        {"/img.png#S", "***"},
        {"cdn.example.com/img.png?sig=S", "***"},
        {"mark.png", "***"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(log_image_url(c.url), c.shown);
    }
    EXPECT_EQ(log_image_url(nullptr), "");
}

class StreamingExports : public ::testing::Test {
protected:
    void Start() {
        ResetEngine();
        ASSERT_TRUE(agora_init("streaming-tests", sim_session::RefusedPort()));
        ResetEngine();
        LogCapture::Get().Take();
    }
    void TearDown() override { agora_shutdown(true); }
};

constexpr const char* kPushUrl = "rtmp://user:pw@push.example.com/live/sk_live_7Qx2?sign=abc";
constexpr const char* kShownPushUrl = "rtmp://***";

struct OpCase {
    const char* name;
    std::function<int()> call;
    const char* method;
    std::string argumentLine;
    std::string engineCall;
};

std::vector<OpCase> OpCases() {
    const std::string full = std::string("\"") + kPushUrl + "\"";
    return {
        {"AddInjectStreamUrl",
         [] { return agora_add_inject_stream_url(kPushUrl, 640, 360, 30, 15, 400, 44100, 48, 1); },
         "addInjectStreamUrl",
         std::string("AddInjectStreamUrl Args:[url:") + kShownPushUrl +
             "], [w:640], [h:360], [gop:30], [vFrameRate:15], [vBitrate:400], [aSampleRate:44100], [aBitrate:48], "
             "[aChannels:1]",
         "addInjectStreamUrl(" + full +
             R"(,{"width":640,"height":360,"videoGop":30,"videoFramerate":15,"videoBitrate":400,)"
             R"("audioSampleRate":44100,"audioBitrate":48,"audioChannels":1}))"},
        {"RemoveInjectStreamUrl", [] { return agora_remove_inject_stream_url(kPushUrl); }, "removeInjectStreamUrl",
         std::string("RemoveInjectStreamUrl Args:") + kShownPushUrl, "removeInjectStreamUrl(" + full + ")"},
        {"AddPublishStreamUrl", [] { return agora_add_publish_stream_url(kPushUrl, true); }, "addPublishStreamUrl",
         std::string("AddPublishStreamUrl Args:[url:") + kShownPushUrl + "], [bTranscodingEnabled:1]",
         "addPublishStreamUrl(" + full + ",true)"},
        {"RemovePublishStreamUrl", [] { return agora_remove_publish_stream_url(kPushUrl); },
         "removePublishStreamUrl", std::string("RemovePublishStreamUrl Args:") + kShownPushUrl,
         "removePublishStreamUrl(" + full + ")"},
    };
}

Lines ExpectedLines(const OpCase& c, int result) {
    return {{SMP_INFO, c.argumentLine},
            result == 0 ? LogLine{SMP_INFO, std::string(c.name) + " OK"}
                        : LogLine{SMP_WARN, std::string(c.name) + " Failed, Code:" + std::to_string(result)}};
}

TEST_F(StreamingExports, UrlsReachTheEngineWholeAndTheLogHidden) {
    Start();
    for (const OpCase& c : OpCases()) {
        for (int result : {0, -3}) {
            SCOPED_TRACE(std::string(c.name) + " answering " + std::to_string(result));
            ResetEngine();
            rtcsim_set_result(c.method, result);
            LogCapture::Get().Take();
            EXPECT_EQ(c.call(), result);
            EXPECT_EQ(Journal(), c.engineCall + "\n");
            EXPECT_EQ(LogCapture::Get().Take(), ExpectedLines(c, result));
        }
    }
}

TEST_F(StreamingExports, BeforeStartEachAnswersMinus7WithoutAnEngineCall) {
    ResetEngine();
    LogCapture::Get().Take();
    for (const OpCase& c : OpCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(), -7);
        EXPECT_EQ(LogCapture::Get().Take(), ExpectedLines(c, -7));
    }
    EXPECT_EQ(Journal(), "");
}

TEST_F(StreamingExports, NullUrlsReachTheEngineAsNull) {
    Start();
    EXPECT_EQ(agora_add_publish_stream_url(nullptr, false), 0);
    EXPECT_EQ(agora_remove_inject_stream_url(nullptr), 0);
    EXPECT_EQ(Journal(), "addPublishStreamUrl(null,false)\nremoveInjectStreamUrl(null)\n");
    EXPECT_EQ(LogCapture::Get().Take(), (Lines{{SMP_INFO, "AddPublishStreamUrl Args:[url:], [bTranscodingEnabled:0]"},
                                               {SMP_INFO, "AddPublishStreamUrl OK"},
                                               {SMP_INFO, "RemoveInjectStreamUrl Args:"},
                                               {SMP_INFO, "RemoveInjectStreamUrl OK"}}));
}

TEST_F(StreamingExports, UndeliveredStreamEventsKeepTheirUrlsOutOfTheLog) {
    // Socket mode without a host: every event message ends in the size-mismatch warning.
    Start();
    const std::string url = std::string("\"") + kPushUrl + "\"";
    const struct {
        const char* event;
        std::string args;
    } events[] = {
        {"onRtmpStreamingStateChanged", "[" + url + ", 4, 1]"},
        {"onStreamPublished", "[" + url + ", 0]"},
        {"onStreamUnpublished", "[" + url + "]"},
        {"onStreamInjectedStatus", "[" + url + ", 7, 2]"},
    };
    for (const auto& e : events) {
        SCOPED_TRACE(e.event);
        ASSERT_EQ(rtcsim_fire(e.event, e.args.c_str()), 0);
        const Lines lines = LogCapture::Get().Take();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back().level, SMP_WARN);
        EXPECT_EQ(lines.back().text.rfind("Size not match, sent(", 0), 0u) << lines.back().text;
        for (const LogLine& line : lines) {
            for (const char* secret : {"sk_live_7Qx2", "sign=abc", "user:pw"}) {
                EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
            }
        }
    }
}

// The 26 arguments of agora_set_live_transcoding.
struct Transcoding {
    int width = 640, height = 360, videoBitrate = 800, videoFramerate = 24;
    bool lowLatency = true;
    int videoGop = 48, videoCodecProfile = 77;
    unsigned int backgroundColor = 0xff00ff, userCount = 1, uid = 4000000000u;
    int userX = 10, userY = 20, userWidth = 320, userHeight = 180, userZOrder = 2;
    double userAlpha = 0.5;
    int userAudioChannel = 1;
    const char* extraInfo = "{\"layout\":1}";
    const char* watermarkUrl = "https://img.example.com/mark.png";
    int watermarkX = 1, watermarkY = 2, watermarkW = 30, watermarkH = 40;
    int audioSampleRate = 44100, audioBitrate = 96, audioChannels = 2;

    int Set() const {
        return agora_set_live_transcoding(width, height, videoBitrate, videoFramerate, lowLatency, videoGop,
                                          videoCodecProfile, backgroundColor, userCount, uid, userX, userY,
                                          userWidth, userHeight, userZOrder, userAlpha, userAudioChannel, extraInfo,
                                          watermarkUrl, watermarkX, watermarkY, watermarkW, watermarkH,
                                          audioSampleRate, audioBitrate, audioChannels);
    }
};

constexpr const char* kUser =
    R"({"uid":4000000000,"x":10,"y":20,"width":320,"height":180,"zOrder":2,"alpha":0.5,"audioChannel":1})";

std::string Record(const std::string& users, unsigned int userCount, const char* extraInfo) {
    return R"(setLiveTranscoding({"width":640,"height":360,"videoBitrate":800,"videoFramerate":24,)"
           R"("lowLatency":true,"videoGop":48,"videoCodecProfile":77,"backgroundColor":16711935,"userCount":)" +
           std::to_string(userCount) + R"(,"transcodingUsers":)" + users + R"(,"transcodingExtraInfo":)" +
           extraInfo +
           R"(,"metadata":null,"watermark":null,"backgroundImage":null,"audioSampleRate":44100,)"
           R"("audioBitrate":96,"audioChannels":2,"audioCodecProfile":0}))"
           "\n";
}

std::string ArgumentLine(unsigned int userCount, const char* extraInfo, const char* watermarkUrl) {
    return "SetLiveTranscoding Args:[iWidth:640], [iHeight:360], [iVideoBitrate:800], [iVideoFrameRate:24], "
           "[bLowLatency:1], [iVideoGop:48], [videoCodecProfile:77], [uiBackgroundColor:16711935], "
           "[uiUserCount:" +
           std::to_string(userCount) +
           "], [uid:4000000000], [iUserX:10], [iUserY:20], [iUserWidth:320], [iUserHeight:180], "
           "[iUserZOrder:2], [dUserAlpha:0.500000], [iUserAudioChannel:1], [pcszTranscodingExtraInfo:" +
           extraInfo + "], [pcszWatermarkUrl:" + watermarkUrl +
           "], [iWatermarkX:1], [iWatermarkY:2], [iWatermarkW:30], [iWatermarkH:40], [audioSampleRate:44100], "
           "[iAudioBitrate:96], [iAudioChannels:2]";
}

TEST_F(StreamingExports, LiveTranscodingRecordAndArgumentLine) {
    Start();
    struct Case {
        unsigned int userCount;
        const char* extraInfo;
        const char* watermarkUrl;
        std::string users;       // the users as the engine received them
        unsigned int heldCount;  // the userCount the engine received
        const char* recordExtraInfo;
        const char* shownExtraInfo;
        const char* shownWatermarkUrl;
    } cases[] = {
        {1, "{\"layout\":1}", "https://img.example.com/mark.png?sig=S", std::string("[") + kUser + "]", 1,
         R"("{\"layout\":1}")", "{\"layout\":1}", "https://img.example.com***"},
        {3, "x\ny", "/w.png", std::string("[") + kUser + "]", 1, R"("x\ny")", "x\\ny", "/w.png"},
        {0, nullptr, nullptr, "[]", 0, R"("")", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.userCount);
        ResetEngine();
        LogCapture::Get().Take();
        Transcoding args;
        args.userCount = c.userCount;
        args.extraInfo = c.extraInfo;
        args.watermarkUrl = c.watermarkUrl;
        EXPECT_EQ(args.Set(), 0);
        EXPECT_EQ(Journal(), Record(c.users, c.heldCount, c.recordExtraInfo));
        EXPECT_EQ(LogCapture::Get().Take(),
                  (Lines{{SMP_INFO, ArgumentLine(c.userCount, c.shownExtraInfo, c.shownWatermarkUrl)},
                         {SMP_INFO, "SetLiveTranscoding OK"}}));
    }
    rtcsim_set_result("setLiveTranscoding", -2);
    EXPECT_EQ(Transcoding().Set(), -2);
    EXPECT_EQ(LogCapture::Get().Take().back(), (LogLine{SMP_WARN, "SetLiveTranscoding Failed, Code:-2"}));
}

// An engine owner of the test's own, whose live-transcoding settings the test can read.
class SettingsApp : public AgoraApp {
public:
    using AgoraApp::extraInfo;
    using AgoraApp::transcoding;
    using AgoraApp::transcodingUser;
    using AgoraApp::watermark;
    using AgoraApp::watermarkUrl;

    int Set(unsigned int userCount, const char* extra, const char* mark, int width) {
        return SetLiveTranscoding(width, 360, 800, 24, false, 30, agora::rtc::VIDEO_CODEC_PROFILE_MAIN, 0,
                                  userCount, 7, 1, 2, 3, 4, 5, 0.25, 0, extra, mark, 11, 12, 13, 14,
                                  agora::rtc::AUDIO_SAMPLE_RATE_32000, 64, 2);
    }
};

TEST(LiveTranscodingSettings, StartAtTheirCreationValues) {
    SettingsApp app;
    const agora::rtc::LiveTranscoding& t = app.transcoding;
    EXPECT_EQ(t.width, 360);
    EXPECT_EQ(t.height, 640);
    EXPECT_EQ(t.videoBitrate, 400);
    EXPECT_EQ(t.videoFramerate, 15);
    EXPECT_FALSE(t.lowLatency);
    EXPECT_EQ(t.videoGop, 30);
    EXPECT_EQ(t.videoCodecProfile, 100);
    EXPECT_EQ(t.backgroundColor, 0u);
    EXPECT_EQ(t.userCount, 0u);
    EXPECT_EQ(t.transcodingUsers, nullptr);
    EXPECT_EQ(t.transcodingExtraInfo, nullptr);
    EXPECT_EQ(t.metadata, nullptr);
    EXPECT_EQ(t.watermark, nullptr);
    EXPECT_EQ(t.backgroundImage, nullptr);
    EXPECT_EQ(t.audioSampleRate, 48000);
    EXPECT_EQ(t.audioBitrate, 48);
    EXPECT_EQ(t.audioChannels, 1);
    EXPECT_EQ(t.audioCodecProfile, 0);
    EXPECT_EQ(app.transcodingUser.alpha, 1.0);
    EXPECT_EQ(app.transcodingUser.uid, 0u);
    EXPECT_EQ(app.watermark.url, nullptr);
}

TEST(LiveTranscodingSettings, PointAtTheOwnedCopiesAndAreReplacedByEachCall) {
    ResetEngine();
    SettingsApp app;
    char extra[] = "extra-one";
    char mark[] = "https://img.example.com/one.png";
    EXPECT_EQ(app.Set(5, extra, mark, 640), -7);  // filled also when not started
    std::memset(extra, 'X', sizeof extra - 1);
    std::memset(mark, 'X', sizeof mark - 1);
    EXPECT_EQ(app.transcoding.userCount, 1u);
    EXPECT_EQ(app.transcoding.transcodingUsers, &app.transcodingUser);
    EXPECT_EQ(app.transcodingUser.uid, 7u);
    EXPECT_EQ(app.transcodingUser.alpha, 0.25);
    EXPECT_EQ(app.transcoding.transcodingExtraInfo, app.extraInfo.c_str());
    EXPECT_STREQ(app.transcoding.transcodingExtraInfo, "extra-one");
    EXPECT_EQ(app.watermark.url, app.watermarkUrl.c_str());
    EXPECT_STREQ(app.watermark.url, "https://img.example.com/one.png");
    EXPECT_EQ(app.watermark.x, 11);
    EXPECT_EQ(app.watermark.height, 14);
    EXPECT_EQ(app.transcoding.watermark, nullptr);
    EXPECT_EQ(app.transcoding.width, 640);
    EXPECT_EQ(app.transcoding.audioSampleRate, 32000);

    EXPECT_EQ(app.Set(0, nullptr, nullptr, 1280), -7);
    EXPECT_EQ(app.transcoding.userCount, 0u);
    EXPECT_EQ(app.transcoding.width, 1280);
    EXPECT_EQ(app.transcoding.transcodingUsers, &app.transcodingUser);
    EXPECT_EQ(app.transcoding.transcodingExtraInfo, app.extraInfo.c_str());
    EXPECT_STREQ(app.transcoding.transcodingExtraInfo, "");
    EXPECT_EQ(app.watermark.url, app.watermarkUrl.c_str());
    EXPECT_STREQ(app.watermark.url, "");
    EXPECT_EQ(app.transcoding.metadata, nullptr);
    EXPECT_EQ(app.transcoding.backgroundImage, nullptr);
    EXPECT_EQ(app.transcoding.audioCodecProfile, 0);
    EXPECT_EQ(Journal(), "");
}

}  // namespace
