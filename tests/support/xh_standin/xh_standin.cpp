// A stand-in for the xh download tool, for tests (xh is not packaged here). It answers the
// two forms the program uses, through the program's own web client:
//   xh_standin --download --timeout=N URL   the body of the reply on standard output
//   xh_standin --headers --timeout=N URL    the header lines of the final reply on standard output
// (the time-out is the web client's own stall limit, which the stand-in keeps).
// Exit code 0 when a whole reply came, 1 otherwise.
#include "platform/http.h"

#include <cstdio>
#include <string>
#include <string_view>

int main(int argc, char** argv)
{
    if (argc != 4 || std::string_view(argv[2]) != "--timeout=60")
        return 2;
    const std::string_view mode = argv[1];
    if (mode != "--download" && mode != "--headers")
        return 2;
    const platform::HttpResponse reply =
        platform::HttpGet(argv[3], mode == "--download" ? platform::HttpBody::Keep : platform::HttpBody::Discard);
    std::string out = reply.body;
    if (mode == "--headers") {
        // Redirects were followed: only the last response's block, as the tool shows it.
        const std::size_t last = reply.headers.rfind("HTTP/");
        out = last == std::string::npos ? std::string() : reply.headers.substr(last);
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return reply.completed ? 0 : 1;
}
