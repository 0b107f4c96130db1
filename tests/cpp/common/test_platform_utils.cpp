/*
 * Checks the path helpers against the real file system: joining parts, testing existence, creating
 * folders with their parents and reading the working directory. Tests that touch the disk work
 * under a folder from make_temp_dir. The umask and working directory belong to the whole process,
 * so the tests that change them put them back.
 */
#include "platform_utils.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "support.h"

namespace {

bool is_folder(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

TEST(PathJoin, JoinsPartsWithSlashAndNormalisesNothing) {
    EXPECT_EQ(os_path_join({"/Users/x", "Library", "Application Support", "sorbel", "rtclogs"}),
              "/Users/x/Library/Application Support/sorbel/rtclogs");
    EXPECT_EQ(os_path_join({"/Users/x/", "Library"}), "/Users/x//Library");
    EXPECT_EQ(os_path_join({"a", "/b"}), "a//b");
    // An empty part keeps its separator: three parts always give two slashes, here with nothing
    // between them.
    EXPECT_EQ(os_path_join({"a", "", "b"}), "a//b");
    EXPECT_EQ(os_path_join({".", "..", "c"}), "./../c");
    EXPECT_EQ(os_path_join({"only"}), "only");
    EXPECT_EQ(os_path_join({}), "");
    // An unset HOME reaches the join as a null part: it counts as the empty text.
    EXPECT_EQ(os_path_join({nullptr, "Library"}), "/Library");
}

TEST(PathExists, FilesAndFoldersExistMissingAndNullDoNot) {
    std::string dir = make_temp_dir();
    std::string file = dir + "/f";
    std::ofstream(file) << "x";
    EXPECT_TRUE(is_path_exists(dir.c_str()));
    EXPECT_TRUE(is_path_exists(file.c_str()));
    EXPECT_FALSE(is_path_exists((dir + "/missing").c_str()));
    EXPECT_FALSE(is_path_exists(""));
    EXPECT_FALSE(is_path_exists(nullptr));
}

TEST(MakeDirs, CreatesEveryMissingParentAndIsIdempotent) {
    std::string root = make_temp_dir();
    std::string path = os_path_join({root.c_str(), "Library", "Application Support", "sorbel",
                                     "rtclogs"});
    ASSERT_TRUE(os_make_dirs(path.c_str()));
    EXPECT_TRUE(is_folder(root + "/Library/Application Support"));  // the blank kept
    EXPECT_TRUE(is_folder(path));
    EXPECT_TRUE(os_make_dirs(path.c_str()));
    EXPECT_TRUE(os_make_dirs((path + "/").c_str()));
    // Repeated slashes count as one separator, so this creates a and then b inside it.
    EXPECT_TRUE(os_make_dirs((root + "//a///b").c_str()));
    EXPECT_TRUE(is_folder(root + "/a/b"));
}

TEST(MakeDirs, TakesThePathAsItIs) {
    std::string root = make_temp_dir();
    // Characters a shell would act on are plain characters of the name.
    std::string odd = root + "/$(touch pwned); `x` 'q' \"d\" *";
    ASSERT_TRUE(os_make_dirs(odd.c_str()));
    EXPECT_TRUE(is_folder(odd));
    // A shell running the name's $(touch pwned) would have left this file in the working
    // directory.
    EXPECT_FALSE(is_path_exists("pwned"));
}

TEST(MakeDirs, FolderPermissionsFollowTheUmask) {
    std::string root = make_temp_dir();
    mode_t old = umask(027);
    bool made = os_make_dirs((root + "/p/q").c_str());
    // Restored before the ASSERT, which returns from the test on failure and would leave the
    // changed mask to later tests.
    umask(old);
    ASSERT_TRUE(made);
    struct stat st {};
    ASSERT_EQ(stat((root + "/p").c_str(), &st), 0);
    // 0777 with the bits of 027 removed is 0750. The parent p is checked, so the mask applies to
    // intermediate folders too.
    EXPECT_EQ(st.st_mode & 0777, 0750u);
}

TEST(MakeDirs, ExistingFileIsTrueAndBlockedPathIsFalse) {
    std::string root = make_temp_dir();
    std::string file = root + "/file";
    std::ofstream(file) << "x";
    // True means that something exists at the path, not that it is a folder.
    EXPECT_TRUE(os_make_dirs(file.c_str()));  // it exists, nothing is created
    EXPECT_FALSE(os_make_dirs((file + "/sub/deeper").c_str()));
    EXPECT_FALSE(os_make_dirs(nullptr));
    EXPECT_FALSE(os_make_dirs(""));

    // The walk stops at the folder it cannot make; folders made before it stay.
    if (geteuid() != 0) {
        std::string locked = root + "/locked";
        // Mode 0555 has no write permission, so nothing can be created inside. Root bypasses that
        // check, hence the condition above.
        ASSERT_EQ(mkdir(locked.c_str(), 0555), 0);
        EXPECT_FALSE(os_make_dirs((locked + "/a/b").c_str()));
        EXPECT_FALSE(is_path_exists((locked + "/a").c_str()));
    }
}

TEST(CurrentDir, GivesTheWorkingDirectory) {
    std::string root = make_temp_dir();
    std::string before = get_current_dir();
    ASSERT_EQ(chdir(root.c_str()), 0);
    char real[4096];
    // The temporary folder's path may contain symbolic links, while the working directory is
    // reported resolved, so the expected text is resolved first.
    ASSERT_NE(realpath(root.c_str(), real), nullptr);
    EXPECT_EQ(get_current_dir(), real);
    ASSERT_EQ(chdir(before.c_str()), 0);
}
