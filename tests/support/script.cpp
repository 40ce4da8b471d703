/*
 * Builds a script as a list of lines, one step per line, through calls that return the same object
 * so that they can be chained. text() joins the lines, ending each with a newline, into what
 * run_session writes to the script file.
 */
#include "script.h"

std::string press_line(int button)
{
    return "press " + std::to_string(button);
}

std::string release_line(int button)
{
    return "release " + std::to_string(button);
}

Script &Script::press(int button)
{
    lines.push_back(press_line(button));
    return *this;
}

Script &Script::release(int button)
{
    lines.push_back(release_line(button));
    return *this;
}

// A count of zero adds nothing; tap(3, 2) adds "tap 3" twice.
Script &Script::tap(int button, int times)
{
    for (int i = 0; i < times; i++)
        lines.push_back("tap " + std::to_string(button));
    return *this;
}

Script &Script::other(const std::string &kind)
{
    lines.push_back("other " + kind);
    return *this;
}

Script &Script::frame(const std::string &name)
{
    lines.push_back("frame " + name);
    return *this;
}

Script &Script::pause(int ms)
{
    lines.push_back("pause " + std::to_string(ms));
    return *this;
}

std::string Script::text() const
{
    std::string all;
    for (const std::string &line : lines)
        all += line + "\n";
    return all;
}
