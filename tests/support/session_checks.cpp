/*
 * Compares a finished session with the handover or the screens a scenario expects, reading what
 * run_session put in the Session. A missing record ends its check at once, as the record's fields
 * would hold nothing from a run; other mismatches are reported and the checks go on.
 */
#include "session_checks.h"

#include <gtest/gtest.h>

void expect_launched(const Session &s, const std::string &command, const std::string &name,
                     const std::string &cwd)
{
    SCOPED_TRACE("launching " + command + " " + name);
    EXPECT_EQ(s.out, "Exec: " + command + " " + name + "\n");
    EXPECT_TRUE(exited_with(s, 0)) << "status " << s.status;
    ASSERT_TRUE(s.recorded) << command << " never ran";
    EXPECT_EQ(s.record.argv, (std::vector<std::string>{command, name}));
    EXPECT_EQ(s.record.cwd, cwd);
    EXPECT_EQ(s.record.env, s.env);
    // The message is evaluated only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(s.errors.empty()) << s.errors.front();
}

void expect_menu_ran(const Session &s, const std::string &why)
{
    ASSERT_TRUE(s.recorded) << why;
    EXPECT_EQ(s.record.argv, std::vector<std::string>{"/usr/gp2x/gp2xmenu"});
    EXPECT_EQ(s.record.cwd, "/usr/gp2x");
    EXPECT_EQ(s.record.env, s.env);
}

void expect_frames(const Session &s, const std::vector<ExpectedFrame> &frames)
{
    for (const ExpectedFrame &e : frames) {
        Frame frame(s.frame_path(e.frame));
        EXPECT_TRUE(shows_screen(frame, e.screen)) << "frame " << e.frame;
    }
}
