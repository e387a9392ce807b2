#include <QApplication>

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Mesa unloads its software driver when the last GL screen goes away. LeakSanitizer runs at
// exit, after that, and then cannot name the driver in a report, so the driver's own leaks
// escape the suppression file. Keeping it loaded lets the suppressions match by library.
void KeepSoftwareGlDriverLoaded()
{
    for (const char* path : { "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
                              "/usr/lib/x86_64-linux-gnu/dri/kms_swrast_dri.so" })
        dlopen(path, RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE);
}

} // namespace

int main(int argc, char** argv)
{
    // Also when a test program runs outside CTest: no client of ours leaves loopback.
    setenv("VYR_LOOPBACK_ONLY", "1", 1);
    // Without a session bus, the first widget text makes the accessibility bridge ask D-Bus
    // to start one: a fork whose child allocates before its exec. In a process full of
    // threads (the web engine's, the fakes') under the address sanitizer, which takes no
    // allocator lock around a fork, that child can wait for good on a lock held at the fork,
    // and the GUI thread with it. An address that cannot exist fails at once, without a fork.
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null/no-session-bus", 1);
    ::testing::InitGoogleTest(&argc, argv);
    KeepSoftwareGlDriverLoaded();
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
