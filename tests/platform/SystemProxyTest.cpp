/*
 * Checks which proxy variable wins and how its value is tidied. The fixture empties the proxy
 * variables before a test and puts them back afterwards, so the developer's own settings neither
 * change the result nor get lost. The one test runs a table of environments and compares the
 * answer for each.
 */
#include "platform/SystemProxy.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace {

const char* const kVariables[] = {"https_proxy", "HTTPS_PROXY", "http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"};

// Clears the proxy variables for a test and restores them afterwards.
class ProxyEnvironment : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : kVariables) {
            // The value is copied before unsetenv, which may invalidate the pointer. A variable
            // set to an empty text is saved too, and so comes back empty rather than unset.
            if (const char* v = std::getenv(name)) _saved[name] = v;
            ::unsetenv(name);
        }
    }
    void TearDown() override {
        for (const char* name : kVariables) {
            // A name that was not saved was unset before the test, so whatever the test put there
            // is removed.
            if (auto it = _saved.find(name); it != _saved.end())
                ::setenv(name, it->second.c_str(), 1);
            else
                ::unsetenv(name);
        }
    }

private:
    std::map<std::string, std::string> _saved;
};

struct ProxyCase {
    std::map<std::string, std::string> Env;
    std::string Expected;
};

TEST_F(ProxyEnvironment, PicksAndNormalisesTheProxy) {
    const ProxyCase cases[] = {
        {{}, ""},
        {{{"http_proxy", "proxy.example:3128"}}, "http://proxy.example:3128"},
        {{{"http_proxy", "socks5://127.0.0.1:1080"}}, "socks5://127.0.0.1:1080"},
        {{{"HTTPS_PROXY", "HTTP://Upper:8080"}}, "HTTP://Upper:8080"},
        {{{"http_proxy", "  10.0.0.1:80\n"}}, "http://10.0.0.1:80"},
        {{{"http_proxy", "http=a:80;https=b:443"}}, "http://http=a:80;https=b:443"},
        {{{"https_proxy", "s:1"}, {"http_proxy", "h:2"}, {"all_proxy", "a:3"}}, "http://s:1"},
        {{{"HTTPS_PROXY", "S:1"}, {"http_proxy", "h:2"}}, "http://S:1"},
        {{{"https_proxy", "s:1"}, {"HTTPS_PROXY", "S:1"}}, "http://s:1"},
        {{{"http_proxy", "h:2"}, {"ALL_PROXY", "A:3"}}, "http://h:2"},
        {{{"HTTP_PROXY", "H:2"}, {"all_proxy", "a:3"}}, "http://H:2"},
        {{{"ALL_PROXY", "A:3"}}, "http://A:3"},
        {{{"https_proxy", ""}, {"http_proxy", "   "}, {"all_proxy", "a:3"}}, "http://a:3"},
    };
    for (const auto& c : cases) {
        // Without this, a variable from the row before would still be set and could win over this
        // row's.
        for (const char* name : kVariables) ::unsetenv(name);
        std::string description;
        for (const auto& [name, value] : c.Env) {
            ::setenv(name.c_str(), value.c_str(), 1);
            description += name + "=" + value + " ";
        }
        EXPECT_EQ(rz::platform::SystemProxy::Get(), c.Expected) << description;
    }
}

}  // namespace
