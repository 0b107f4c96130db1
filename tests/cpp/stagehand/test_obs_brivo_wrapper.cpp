// OBSBrivoWrapper against the capture engine stand-in: the engine's log call and UnLoad, which no
// Python function reaches.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

#include "obs-brivo-wrapper.h"

namespace {

constexpr const char* kLibrary = "libobs-brivo.so.0";

// A function of the stand-in's control interface, looked up in the open library.
template <typename F>
F control(const char* name) {
    void* library = dlopen(kLibrary, RTLD_LAZY | RTLD_NOLOAD);
    if (!library) return nullptr;
    F fn = reinterpret_cast<F>(dlsym(library, name));
    dlclose(library);  // the test's own handle keeps the library open
    return fn;
}

std::string Journal() {
    auto journal = control<int (*)(char*, int)>("capsim_journal");
    if (!journal) return "(library not open)";
    std::string text(static_cast<size_t>(journal(nullptr, 0)) + 1, '\0');
    journal(text.data(), static_cast<int>(text.size()));
    text.pop_back();
    return text;
}

void Reset() {
    if (auto reset = control<void (*)()>("capsim_reset")) reset();
}

// The test holds the library open itself: the stand-in keeps its state in objects that are never
// destroyed, which unloading it would leave behind.
class Wrapper : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(dlopen(kLibrary, RTLD_LAZY), nullptr);
        ASSERT_EQ(wrapper->Load(), 0);
        Reset();
    }
    OBSBrivoWrapper* wrapper = OBSBrivoWrapper::GetInstance();
};

TEST_F(Wrapper, BlogHandsLevelFormatAndArgumentsToTheEngine) {
    wrapper->obs_brivo_blog(300, "%s has %d items", "scene", 3);
    wrapper->obs_brivo_blog(100, "plain");
    EXPECT_EQ(Journal(), "obs_brivo_blog(300,\"%s has %d items\",\"scene has 3 items\")\n"
                         "obs_brivo_blog(100,\"plain\",\"plain\")\n");
}

TEST_F(Wrapper, UnLoadEmptiesEverySlot) {
    wrapper->UnLoad();
    EXPECT_EQ(wrapper->obs_brivo_startup(""), -1);
    wrapper->obs_brivo_blog(300, "%d", 1);
    EXPECT_EQ(wrapper->obs_brivo_list_video_devices(), nullptr);
    EXPECT_EQ(Journal(), "");
    wrapper->UnLoad();  // nothing left to close

    ASSERT_EQ(wrapper->Load(), 0);
    EXPECT_EQ(wrapper->obs_brivo_startup("again"), 0);
    EXPECT_EQ(Journal(), "obs_brivo_startup(\"again\")\n");
}

}  // namespace
