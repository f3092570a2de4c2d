#include "update/http_get.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/support/loopback_server.h"

namespace ravelin {
namespace {

using test::LoopbackServer;
using Step = LoopbackServer::Step;
using namespace std::chrono_literals;

const char kOk[] = "HTTP/1.0 200 OK\r\n";

// Shortens the fetch limit for one test and puts it back afterwards.
class ShortLimit {
 public:
  explicit ShortLimit(std::chrono::milliseconds limit) { SetFetchTimeLimitForTests(limit); }
  ~ShortLimit() { SetFetchTimeLimitForTests(0ms); }
};

TEST(SplitUrl, TakesHostPortAndPath) {
  struct Case { const char* why; const char* url; const char* host; uint16_t port; const char* path; };
  const Case kCases[] = {
      {"the update address", "http://update.veltrano.example/files/ravelin.dat",
       "update.veltrano.example", 80, "/files/ravelin.dat"},
      {"explicit port", "http://update.example:8080/a/b", "update.example", 8080, "/a/b"},
      {"the scheme is not looked at", "https://secure.example/x", "secure.example", 80, "/x"},
      {"query dropped", "http://h.example/files/v.dat?from=2.6&x=1", "h.example", 80, "/files/v.dat"},
      {"user and password before the host", "http://user:secret@h.example:81/p", "h.example", 81, "/p"},
      {"user without password", "http://user@h.example", "h.example", 80, "/"},
      {"at-sign in the path is no user part", "http://h.example/p@q", "h.example", 80, "/p@q"},
      {"no path", "http://h.example", "h.example", 80, "/"},
      {"no path, port", "http://h.example:90", "h.example", 90, "/"},
      {"query without path", "http://h.example?q=/x", "h.example", 80, "/"},
      {"no scheme", "h.example:8080/x", "h.example", 8080, "/x"},
      {"highest port", "http://h.example:65535/", "h.example", 65535, "/"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.why);
    UrlParts parts;
    ASSERT_TRUE(SplitUrl(c.url, &parts));
    EXPECT_EQ(c.host, parts.host);
    EXPECT_EQ(c.port, parts.port);
    EXPECT_EQ(c.path, parts.path);
  }
}

TEST(SplitUrl, RefusesWhatCannotBeFetched) {
  const char* kCases[] = {"", "http://", "http:///x", "http://user@/x", "http://h.example:/x",
                          "http://h.example:0/", "http://h.example:65536/",
                          "http://h.example:8o/", "http://h.example:123456/"};
  for (const char* url : kCases) {
    SCOPED_TRACE(url);
    UrlParts parts;
    EXPECT_FALSE(SplitUrl(url, &parts));
  }
}

// The exact bytes on the wire: one request in one piece, the query and the user part gone.
TEST(FetchShortBody, SendsTheFixedRequest) {
  struct Case { const char* why; const char* rest; const char* userAgent; std::string expected; };
  const Case kCases[] = {
      {"the program's title as user agent; user part and query dropped",
       "/files/ravelin.dat?from=260", "Veltrano BMP to PSD 2.6",
       "GET /files/ravelin.dat HTTP/1.0\r\nHost: 127.0.0.1\r\nAccept: */*\r\n"
       "User-Agent: Veltrano BMP to PSD 2.6\r\nConnection: close\r\n\r\n"},
      {"empty user agent gives the default; no path gives /", "", "",
       "GET / HTTP/1.0\r\nHost: 127.0.0.1\r\nAccept: */*\r\n"
       "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; en)\r\n"
       "Connection: close\r\n\r\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.why);
    LoopbackServer server(LoopbackServer::Reply(std::string(kOk) + "\r\n261"));
    const std::string url =
        "http://someone:pass@127.0.0.1:" + std::to_string(server.port()) + c.rest;
    EXPECT_EQ("261", FetchShortBody(url, c.userAgent));
    EXPECT_EQ(c.expected, server.Request());
  }
}

// Headers of a given total length (status line and the closing empty line included).
std::string HeaderOfLength(size_t length) {
  const std::string start = std::string(kOk) + "X-Padding: ";
  const std::string end = "\r\n\r\n";
  return start + std::string(length - start.size() - end.size(), 'a') + end;
}

TEST(FetchShortBody, ReadsTheBodyOfTheResponse) {
  struct Case {
    const char* why;
    std::vector<Step> steps;
    LoopbackServer::End end;
    const char* expected;
  };
  const std::string filler(10000, 'x');
  const Case kCases[] = {
      {"status line, two headers, 261 and a line break",
       {{std::string(kOk) + "Content-Type: text/plain\r\nContent-Length: 5\r\n\r\n261\r\n"}},
       LoopbackServer::End::Close, "261"},
      {"blanks and 2600: trimmed, then three characters",
       {{std::string(kOk) + "\r\n  2600"}}, LoopbackServer::End::Close, "260"},
      {"trailing blanks", {{std::string(kOk) + "\r\n 26  "}}, LoopbackServer::End::Close, "26"},
      {"the body ends at the next empty line",
       {{std::string(kOk) + "\r\n 26\r\n\r\n1"}}, LoopbackServer::End::Close, "26"},
      {"a zero byte ends the text",
       {{std::string(kOk) + "\r\n2" + std::string(1, '\0') + "61"}}, LoopbackServer::End::Close, "2"},
      {"no empty line", {{std::string(kOk) + "261"}}, LoopbackServer::End::Close, ""},
      {"blank body", {{std::string(kOk) + "\r\n   "}}, LoopbackServer::End::Close, ""},
      {"an error page is a body like any other",
       {{"HTTP/1.0 404 Not Found\r\n\r\n<html>gone</html>"}}, LoopbackServer::End::Close, "<ht"},
      {"header alone over 2048 bytes", {{HeaderOfLength(2100) + "261"}},
       LoopbackServer::End::Close, ""},
      {"body ends exactly at byte 2048", {{HeaderOfLength(2045) + "261"}},
       LoopbackServer::End::Close, "261"},
      {"body cut at byte 2048", {{HeaderOfLength(2046) + "261"}}, LoopbackServer::End::Close, "26"},
      {"empty line ends exactly at byte 2048", {{HeaderOfLength(2048) + "261"}},
       LoopbackServer::End::Close, ""},
      {"response in pieces with pauses",
       {{kOk, 30}, {"\r\n", 30}, {"2", 30}, {"61"}}, LoopbackServer::End::Close, "261"},
      {"closed without a word", {}, LoopbackServer::End::Close, ""},
      {"more than 2048 bytes and never closed: read no further",
       {{std::string(kOk) + "\r\n261\r\n" + filler}}, LoopbackServer::End::Hold, "261"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.why);
    LoopbackServer server(c.steps, c.end);
    EXPECT_EQ(c.expected, FetchShortBody(server.Url(), "ua"));
  }
}

// Peers that stall or trickle are given the time limit, made short here, and no more.
TEST(FetchShortBody, GivesUpAtTheLimit) {
  struct Case { const char* why; std::vector<Step> steps; const char* expected; };
  std::vector<Step> trickle;
  for (const char c : std::string(kOk) + "\r\n261") trickle.push_back({std::string(1, c), 100});
  const Case kCases[] = {
      {"silence with the connection open", {}, ""},
      {"part of a response, then a stall: what arrived counts",
       {{std::string(kOk) + "\r\n261"}}, "261"},
      {"part of a header, then a stall", {{kOk}}, ""},
      {"one byte every 100 ms", trickle, ""},
  };
  ShortLimit limit(300ms);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.why);
    LoopbackServer server(c.steps, LoopbackServer::End::Hold);
    EXPECT_EQ(c.expected, FetchShortBody(server.Url(), "ua"));
    EXPECT_TRUE(server.WaitClientClosed());
  }
}

TEST(FetchShortBody, EmptyWithoutAServer) {
  ShortLimit limit(1000ms);
  const std::string refused = "http://127.0.0.1:" + std::to_string(test::ClosedLoopbackPort()) + "/x";
  const char* kCases[] = {"", "http://", "http://no-such-host.invalid/files/ravelin.dat"};
  EXPECT_EQ("", FetchShortBody(refused, "ua"));
  for (const char* url : kCases) {
    SCOPED_TRACE(url);
    EXPECT_EQ("", FetchShortBody(url, "ua"));
  }
}

TEST(FetchShortBody, StopRequestEndsAStalledFetch) {
  ShortLimit limit(30000ms);
  LoopbackServer server({}, LoopbackServer::End::Hold);
  std::atomic<bool> stop{false};
  std::string fetched = "unset";
  std::thread fetcher([&] { fetched = FetchShortBody(server.Url(), "ua", &stop); });
  ASSERT_TRUE(server.WaitConnected());
  stop.store(true);
  fetcher.join();
  EXPECT_EQ("", fetched);
  EXPECT_TRUE(server.WaitClientClosed());
}

}  // namespace
}  // namespace ravelin
