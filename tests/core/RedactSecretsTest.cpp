#include "core/Url.h"

#include <gtest/gtest.h>

namespace rz::core {
namespace {

TEST(RedactSecrets, TokenParametersLoseTheirValues) {
    struct Row {
        const char* text;
        const char* expected;
    } rows[] = {
        {"http://h/emby/Videos/1/stream?Static=true&api_key=abc123", "http://h/emby/Videos/1/stream?Static=true&api_key=***"},
        {"http://h/x?ApiKey=a&X-Emby-Token=b&X-MediaBrowser-Token=c&access_token=d&AccessToken=e",
         "http://h/x?ApiKey=***&X-Emby-Token=***&X-MediaBrowser-Token=***&access_token=***&AccessToken=***"},
        // Names compare ignoring case and separators.
        {"?API_KEY=a&x_emby_token=b&Api-Key=c&access_key=d&token=e", "?API_KEY=***&x_emby_token=***&Api-Key=***&access_key=***&token=***"},
        // Other parameters, the path and the fragment stay.
        {"https://u@h:8920/jf/Items?X-Emby-Client=Rz&api_key=k#t=10&q=1", "https://u@h:8920/jf/Items?X-Emby-Client=Rz&api_key=***#t=10&q=1"},
        // In free text, as libmpv and others write addresses.
        {"[ffmpeg] http: Failed to open 'http://h/a.mkv?api_key=k1' (code 5)", "[ffmpeg] http: Failed to open 'http://h/a.mkv?api_key=***' (code 5)"},
        {"Opening http://h/a?api_key=k1 and http://g/b?AccessToken=k2\nnext line", "Opening http://h/a?api_key=*** and http://g/b?AccessToken=***\nnext line"},
        {"api_key=k at the start", "api_key=*** at the start"},
        {"<a href=\"/x?api_key=k\">", "<a href=\"/x?api_key=***\">"},
        {"Token=k;path=/", "Token=***;path=/"},
        // Names that merely contain a secret name, empty values and plain text stay as they are.
        {"?my_api_key=k&api_keys=k&tokens=1&nextToken=2", "?my_api_key=k&api_keys=k&tokens=1&nextToken=2"},
        {"?api_key=&x=1", "?api_key=&x=1"},
        {"api_key", "api_key"},
        {"", ""},
        {"no address here", "no address here"},
        // The password of an address's user part, wherever the address stands; the user stays.
        {"Opening http://us%20er:p%40ss%3Aw@h:8080/dav/a.mkv", "Opening http://us%20er:***@h:8080/dav/a.mkv"},
        {"'https://u:pw@h/a' then https://v:pw2@g?api_key=k", "'https://u:***@h/a' then https://v:***@g?api_key=***"},
        {"http://u:pw@h", "http://u:***@h"},
        // No password, or a colon only after the host: nothing to hide.
        {"http://u@h/a", "http://u@h/a"},
        {"http://h:80/a@b", "http://h:80/a@b"},
        {"http://u:@h/a", "http://u:@h/a"},
    };
    for (const auto& row : rows) EXPECT_EQ(RedactSecrets(row.text), row.expected) << row.text;
}

}  // namespace
}  // namespace rz::core
