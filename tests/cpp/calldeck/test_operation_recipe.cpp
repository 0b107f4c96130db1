// The operation recipe on an engine owner of the test's own: argument line, one engine call
// (none while not started: -7), result line, result back unchanged.
#include <gtest/gtest.h>

#include "app.h"
#include "log_capture.h"
#include "sim_session.h"

namespace {

class RecipeApp : public AgoraApp {
public:
    using AgoraApp::_Call;
    using AgoraApp::_Op;
};

TEST(OperationRecipe, NotStartedAnswersMinus7WithoutTheEngineCall) {
    RecipeApp app;
    LogCapture::Get().Take();
    int calls = 0;
    auto call = [&] { return ++calls; };

    EXPECT_EQ(app._Op(call, "%s Args:[a:%d], [b:%s], [on:%d]", "Probe", 5, "x", true), -7);
    EXPECT_EQ(app._Call("Quiet", call), -7);

    EXPECT_EQ(calls, 0);
    const std::vector<LogLine> expected = {
        {smplog::SMP_INFO, "Probe Args:[a:5], [b:x], [on:1]"},
        {smplog::SMP_WARN, "Probe Failed, Code:-7"},
        {smplog::SMP_WARN, "Quiet Failed, Code:-7"},
    };
    EXPECT_EQ(LogCapture::Get().Take(), expected);
}

TEST(OperationRecipe, StartedMakesOneCallAndPassesItsResultBack) {
    RecipeApp app;
    ASSERT_EQ(app.Init("recipe-app", sim_session::RefusedPort()), 0);
    struct Case {
        int engineResult;
        LogLine resultLine;
    } cases[] = {
        {0, {smplog::SMP_INFO, "Probe OK"}},
        {3, {smplog::SMP_WARN, "Probe Failed, Code:3"}},
        {-2, {smplog::SMP_WARN, "Probe Failed, Code:-2"}},
    };
    for (const Case& c : cases) {
        LogCapture::Get().Take();
        int calls = 0;
        EXPECT_EQ(app._Op([&] { ++calls; return c.engineResult; }, "%s Args:%u", "Probe", 4000000000u),
                  c.engineResult);
        EXPECT_EQ(calls, 1);
        const std::vector<LogLine> expected = {{smplog::SMP_INFO, "Probe Args:4000000000"}, c.resultLine};
        EXPECT_EQ(LogCapture::Get().Take(), expected);
    }
    app.Shutdown(true);
    EXPECT_EQ(app._Call("Probe", [] { return 0; }), -7);
}

}  // namespace
