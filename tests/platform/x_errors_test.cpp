// The program's X error catcher against a real X server (Xvfb, skipped where it is not installed):
// it takes only the errors of its own display's requests made while it lives, and catchers nest.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/sdl/x_connection.h"
// Last: Xlib's macros take names the platform's headers use.
#include "platform/sdl/xlib.h"

namespace {

using sdlbackend::Xlib;
using sdlbackend::XErrorsCaught;

// An X server of the test's own, on a display it picks itself.
class XServer {
public:
    XServer()
    {
        int told[2];
        if (pipe(told) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            // Ends with the test, however it ends, and holds none of its output open.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            int quiet = open("/dev/null", O_RDWR);
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
            close(told[0]);
            std::string fd = std::to_string(told[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "64x64x24",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(told[1]);
        char number[16] = "";
        ssize_t size = pid_ > 0 ? read(told[0], number, sizeof number - 1) : 0;
        close(told[0]);
        if (size > 0) {
            char display[24];
            snprintf(display, sizeof display, ":%.*s", static_cast<int>(size - (number[size - 1] == '\n')), number);
            std::string(display).swap(name_);
        }
    }
    ~XServer()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& Name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};

// The errors that reach the handler the catchers found.
std::vector<Display*> g_passed;

int PassedOn(Display* display, XErrorEvent*)
{
    g_passed.push_back(display);
    return 0;
}

}  // namespace

TEST(XErrorsCaught, TakesOnlyItsOwnDisplaysLaterErrorsAndNests)
{
    XServer server;
    if (server.Name().empty())
        GTEST_SKIP() << "no Xvfb to run";
    const sdlbackend::XlibCalls* x = Xlib();
    ASSERT_NE(x, nullptr);
    Display* one = x->openDisplay(server.Name().c_str());
    Display* two = x->openDisplay(server.Name().c_str());
    ASSERT_TRUE(one && two);
    XErrorHandler before = x->setErrorHandler(PassedOn);
    auto refused = [x](Display* display) { x->raiseWindow(display, None); };  // BadWindow

    refused(one);
    {
        XErrorsCaught caught(one);
        EXPECT_STREQ(caught.Finish(), "") << "an error of a request sent before it was blamed on it";
    }
    refused(two);
    {
        XErrorsCaught caught(one);
        x->sync(two, False);
        EXPECT_STREQ(caught.Finish(), "") << "it took another display's error";
    }
    EXPECT_EQ(g_passed, (std::vector<Display*>{one, two}));

    {
        XErrorsCaught outer(one);
        {
            XErrorsCaught inner(one);
            refused(one);
            EXPECT_NE(std::string(inner.Finish()).find("the X server refused request"), std::string::npos);
        }
        {
            XErrorsCaught inner(two);
            refused(one);
            refused(two);
            EXPECT_NE(inner.Finish()[0], 0);
        }
        EXPECT_NE(outer.Finish()[0], 0) << "the outer catcher lost what came once the inner one ended";
    }
    // Ended out of order: the one still living catches, and the handler found comes back at its end.
    auto* first = new XErrorsCaught(one);
    XErrorsCaught second(two);
    delete first;
    refused(one);
    refused(two);
    x->sync(one, False);
    EXPECT_NE(second.Finish()[0], 0);
    EXPECT_EQ(g_passed, (std::vector<Display*>{one, two, one}));
    EXPECT_EQ(x->setErrorHandler(before), PassedOn);
    x->closeDisplay(two);
    x->closeDisplay(one);
}
