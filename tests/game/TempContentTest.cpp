// The tests' own content folders leave nothing behind: one kept for the whole
// run (never destroyed, as most tests keep theirs) is removed when the process
// exits, and a process only removes the folders it made.
#include "tests/game/TempContent.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

TEST(TempContentTest, AFolderKeptForTheWholeRunIsRemovedAtExit) {
    gametest::TempContent mine;  // the parent's, alive across the child's exit
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(fds[0]);
        static gametest::TempContent* kept = new gametest::TempContent();
        kept->Write("Resources/note.txt", "kept");
        const std::string root = kept->root().string();
        const bool sent = ::write(fds[1], root.data(), root.size()) == static_cast<ssize_t>(root.size());
        ::close(fds[1]);
        std::exit(sent ? 0 : 1);
    }
    ::close(fds[1]);
    std::string root;
    char buf[512];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) root.append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ASSERT_FALSE(root.empty());
    EXPECT_FALSE(std::filesystem::exists(root)) << root;
    EXPECT_TRUE(std::filesystem::exists(mine.root() / "project.json"));
}

}  // namespace
