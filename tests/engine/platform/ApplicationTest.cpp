// Application: the platform chosen by the configuration, the data folders,
// reachability, and OpenURL accepting only http and https addresses.
#include <gtest/gtest.h>

#include "engine/platform/Application.h"
#include "engine/platform/SimulatedAndroidHost.h"
#include "engine/testing/Harness.h"

using namespace engine;
using engine::testing::Harness;

TEST(ApplicationTest, OpenURLRefusesEverythingButHttpAndHttps) {
    Harness h;
    // Each entry breaks a rule of its own kind: a scheme other than http or https, an empty host,
    // a blank or control character inside, something in front of the scheme, or no text at all. A
    // leading blank or dash counts as a refusal; it is not trimmed away.
    const char* refused[] = {
        "javascript:alert(1)",
        "file:///etc/passwd",
        "ftp://example.com/",
        "mailto:someone@example.com",
        "market://details?id=x",
        "http://",                               // no host
        "https:///path",
        "https://example.com/a b",               // blank inside
        "https://example.com/\n--help",          // control character
        " https://example.com/",
        "-https://example.com/",
        "",
    };
    for (const char* url : refused) {
        // Opener and check are asked about the same string, so the two cannot drift apart on these
        // inputs.
        EXPECT_FALSE(Application::OpenURL(url)) << url;
        EXPECT_FALSE(Application::IsOpenableUrl(url)) << url;
    }
    // Refused addresses must leave no entry behind, because the comparison at the end of the test
    // covers the whole list.
    EXPECT_TRUE(Application::openedUrls().empty());
    EXPECT_TRUE(h.HasLog("Application.OpenURL refused (only http and https addresses open): javascript:alert(1)"));
    // The line feed is logged as the four characters \x0a, so a refused address cannot split one
    // log entry into two.
    EXPECT_TRUE(h.HasLog("https://example.com/\\x0a--help"));  // logged printable

    // Shell characters are harmless: the address is one argument, never a command line.
    EXPECT_TRUE(Application::OpenURL("https://example.com/;$(id)&x=`id`"));
    EXPECT_TRUE(Application::OpenURL("https://example.com/privacy"));
    // The scheme is matched without regard to case, and the address is kept exactly as given
    // rather than lowered.
    EXPECT_TRUE(Application::OpenURL("HTTP://Example.com/more-games?from=app"));
    // Headless, an accepted address is only logged and kept.
    EXPECT_TRUE(h.HasLog("Application.OpenURL: https://example.com/privacy"));
    EXPECT_EQ(Application::openedUrls(),
              (std::vector<std::string>{"https://example.com/;$(id)&x=`id`", "https://example.com/privacy",
                                        "HTTP://Example.com/more-games?from=app"}));
}

TEST(ApplicationTest, PlatformFoldersAndReachabilityFollowTheConfiguration) {
    {
        Harness h;  // the simulated Android device is the default
        EXPECT_EQ(Application::platform(), RuntimePlatform::Android);
        EXPECT_TRUE(Application::isMobilePlatform());
        EXPECT_FALSE(Application::isEditor());
        EXPECT_EQ(Application::persistentDataPath(), h.dataDir());
        EXPECT_EQ(Application::internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
        // The settings are changed after reachability has already been read once, which shows that
        // it is worked out again on each call.
        h.host().settings().network = "carrier";
        EXPECT_EQ(Application::internetReachability(), NetworkReachability::ReachableViaCarrierDataNetwork);
        h.host().settings().network = "none";
        EXPECT_EQ(Application::internetReachability(), NetworkReachability::NotReachable);
        Application::targetFrameRate(30);
        EXPECT_EQ(Application::targetFrameRate(), 30);
        EXPECT_FALSE(h.engine().quitRequested());
        // Quitting raises a request on the engine and returns, so the test can go on and read the
        // flag.
        Application::Quit();
        EXPECT_TRUE(h.engine().quitRequested());
    }
    struct Case {
        const char* config;
        RuntimePlatform platform;
        bool mobile;
    } cases[] = {{"desktop", RuntimePlatform::Desktop, false},
                 {"editor", RuntimePlatform::Editor, false},
                 {"ios", RuntimePlatform::IOS, true},
                 {"android", RuntimePlatform::Android, true}};
    for (const Case& c : cases) {
        engine::testing::HarnessOptions o;
        o.platform = c.config;
        // The platform is handed over at construction, so each case needs a new Harness; the
        // previous one is gone by then because it is local to the loop body.
        Harness h(o);
        EXPECT_EQ(Application::platform(), c.platform) << c.config;
        EXPECT_EQ(Application::isMobilePlatform(), c.mobile) << c.config;
        if (c.platform == RuntimePlatform::Desktop) {
            EXPECT_EQ(Application::internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
        }
    }
}
