#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ntrip/ntrip_address.h"
#include "ntrip/ntrip_http.h"
#include "ntrip/source_table.h"

namespace {

TEST(NtripAddress, ReadsAndRefuses) {
  struct case_t {
    const char* url;
    bool mount_needed;
    const char* user;
    const char* password;
    const char* host;
    std::uint16_t port;
    const char* mount;  // nullptr: refused
  };
  const std::vector<case_t> cases = {
      {"ntrip://caster.example.org/MNT", true, "", "", "caster.example.org", 2101, "MNT"},
      {"ntrip://me@example.com:secret@rtk.example.org:2102/VRS_3", true, "me@example.com", "secret", "rtk.example.org",
       2102, "VRS_3"},
      {"ntrip://u%3Ax:p%40s%39%09@127.0.0.1/M", true, "u:x", "p@s9\t", "127.0.0.1", 2101, "M"},
      {"ntrip://[::1]:2101/M~1", true, "", "", "[::1]", 2101, "M~1"},
      {"ntrip://127.0.0.1:2101", false, "", "", "127.0.0.1", 2101, ""},
      {"ntrip://127.0.0.1:2101", true, "", "", "", 0, nullptr},
      {"ntrip://127.0.0.1:0/M", true, "", "", "", 0, nullptr},
      {"ntrip://127.0.0.010/M", true, "", "", "127.0.0.10", 2101, "M"},
      {"ntrip://bad host/M", true, "", "", "", 0, nullptr},
      {"ntrip://h/M N", true, "", "", "", 0, nullptr},
      {"tcp://h:1/M", true, "", "", "", 0, nullptr},
  };
  for (const auto& c : cases) {
    const auto parsed = parse_ntrip_url(c.url, c.mount_needed);
    ASSERT_EQ(parsed.address.has_value(), c.mount != nullptr) << c.url << " " << parsed.error;
    if (!parsed.address) {
      EXPECT_NE(parsed.error.find(c.url), std::string::npos);
      continue;
    }
    const auto& a = *parsed.address;
    EXPECT_EQ(a.user, c.user) << c.url;
    EXPECT_EQ(a.password, c.password) << c.url;
    EXPECT_EQ(a.host, c.host) << c.url;
    EXPECT_EQ(a.port, c.port) << c.url;
    EXPECT_EQ(a.mountpoint, c.mount) << c.url;
    // The stored form reads back the same; the shown form never carries the password.
    EXPECT_EQ(parse_ntrip_url(a.url(), c.mount_needed).address, a) << a.url();
    EXPECT_EQ(a.text().find(":" + a.password + "@"), std::string::npos);
  }
}

TEST(NtripHttp, RequestAndBase64) {
  EXPECT_EQ(base64(""), "");
  EXPECT_EQ(base64("f"), "Zg==");
  EXPECT_EQ(base64("fo"), "Zm8=");
  EXPECT_EQ(base64("foo"), "Zm9v");
  EXPECT_EQ(base64("user:pass"), "dXNlcjpwYXNz");
  const auto a = parse_ntrip_url("ntrip://user:pass@127.0.0.1:2102/MNT", true).address;
  EXPECT_EQ(ntrip_request(*a),
            "GET /MNT HTTP/1.1\r\nHost: 127.0.0.1:2102\r\nNtrip-Version: Ntrip/2.0\r\nUser-Agent: NTRIP Korvid/0.1\r\n"
            "Authorization: Basic dXNlcjpwYXNz\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(ntrip_request(*parse_ntrip_url("ntrip://h", false).address).find("Authorization"), std::string::npos);
}

TEST(NtripHttp, ReadsAnswers) {
  using kind_t = ntrip_answer_t::kind_t;
  struct case_t {
    std::string answer;
    const char* mount;
    kind_t kind;
    std::size_t head_size;
    bool chunked;
    const char* text;
  };
  const std::string http_ok = "HTTP/1.1 200 OK\r\nNtrip-Version: Ntrip/2.0\r\n";
  const std::vector<case_t> cases = {
      {"ICY 200 OK\r\n\xD3", "M", kind_t::stream, 12, false, ""},
      {"ICY 200 OK\r\n\r\n\xD3", "M", kind_t::stream, 14, false, ""},
      {"ICY 200", "M", kind_t::incomplete, 0, false, ""},
      {http_ok + "Transfer-Encoding: Chunked\r\n\r\n5\r\n", "M", kind_t::stream, 73, true, ""},
      {http_ok + "Content-Type: gnss/data\r\n", "M", kind_t::incomplete, 0, false, ""},
      {http_ok + "Content-Type: gnss/sourcetable\r\n\r\nSTR;", "M", kind_t::refused, 0, false,
       "404: no mountpoint M on this caster"},
      {http_ok + "Content-Type: gnss/sourcetable\r\n\r\nSTR;", "", kind_t::sourcetable, 77, false, ""},
      {"SOURCETABLE 200 OK\r\nContent-Length: 3\r\n\r\nSTR", "", kind_t::sourcetable, 41, false, ""},
      {"SOURCETABLE 200 OK\r\n\r\n", "NOPE", kind_t::refused, 0, false, "404: no mountpoint NOPE on this caster"},
      {"HTTP/1.0 401 Unauthorized\r\n", "M", kind_t::refused, 0, false, "401: user name or password refused"},
      {"HTTP/1.1 404 Not Found\r\n", "M", kind_t::refused, 0, false, "404: no mountpoint M on this caster"},
      {"HTTP/1.1 503 Service Unavailable\r\n", "M", kind_t::refused, 0, false,
       "503: Service Unavailable (asking for mountpoint M)"},
      {"SSH-2.0-OpenSSH_9.2\r\n", "M", kind_t::refused, 0, false,
       "not an NTRIP caster: it answered 'SSH-2.0-OpenSSH_9.2'"},
      {"HTTP/1.1 2x0 OK\r\n", "M", kind_t::refused, 0, false, "not an NTRIP caster: it answered 'HTTP/1.1 2x0 OK'"},
      {std::string(ntrip_head_limit, 'x'), "M", kind_t::refused, 0, false, "the caster's answer has no end of line"},
  };
  for (const auto& c : cases) {
    const auto a = read_ntrip_answer(c.answer, c.mount);
    EXPECT_EQ(a.kind, c.kind) << c.answer.substr(0, 60);
    EXPECT_EQ(a.text, c.text) << c.answer.substr(0, 60);
    if (c.kind == kind_t::stream || c.kind == kind_t::sourcetable) {
      EXPECT_EQ(a.head_size, c.head_size) << c.answer;
      EXPECT_EQ(a.chunked, c.chunked) << c.answer;
    }
  }
}

TEST(ChunkedDecoder, UndoesChunksInAnyPieces) {
  struct case_t {
    std::string body;
    std::string data;
    bool failed;
    bool ended;
  };
  const std::vector<case_t> cases = {
      {"5\r\nhello\r\n6;ext=1\r\n world\r\n0\r\n\r\n", "hello world", false, true},
      {"A\r\n0123456789\r\n", "0123456789", false, false},
      {"3\r\nabc", "abc", false, false},
      {"3\r\nabcX\r\n", "abc", true, false},
      {"zz\r\nabc\r\n", "", true, false},
      {"\r\n", "", true, false},
      {std::string(80, '1') + "\r\n", "", true, false},
  };
  for (const auto& c : cases) {
    for (const std::size_t piece : {std::size_t{1}, std::size_t{4}, c.body.size()}) {
      chunked_decoder_t decoder;
      std::vector<std::uint8_t> out;
      for (std::size_t at = 0; at < c.body.size(); at += piece) {
        const auto n = std::min(piece, c.body.size() - at);
        decoder.feed({reinterpret_cast<const std::uint8_t*>(c.body.data()) + at, n}, out);
      }
      EXPECT_EQ(std::string(out.begin(), out.end()), c.data) << c.body << " in pieces of " << piece;
      EXPECT_EQ(decoder.failed(), c.failed) << c.body;
      EXPECT_EQ(decoder.ended(), c.ended) << c.body;
    }
  }
}

TEST(SourceTable, ParsesAndSortsByDistance) {
  const std::string table =
      "SOURCETABLE 200 OK\r\n"
      "CAS;caster.example.org;2101;Example;Org;0;DEU;48.1;11.5;0.0.0.0;0;http://example.org\r\n"
      "STR;FAR;Hamburg;RTCM 3.2;1005(10),1077(1);2;GPS+GLO;EX;DEU;53.55;9.99;0;0;sNTRIP;none;B;N;5000;\r\n"
      "STR;NEAR;Munich;RTCM 3.3;1006(10),1127(1);2;GPS+GAL+BDS;EX;DEU;48.12;11.52;1;1;sNTRIP;none;B;N;5000;\r\n"
      "STR;NOWHERE;;RTCM 3;;x;GPS;EX;DEU;;;0\r\n"
      "STR;;empty mountpoint\r\n"
      "STR;SHORT;Short line\r\n"
      "ENDSOURCETABLE\r\n";
  auto entries = parse_source_table(table);
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].mountpoint, "FAR");
  EXPECT_EQ(entries[1].identifier, "Munich");
  EXPECT_EQ(entries[1].format, "RTCM 3.3");
  EXPECT_EQ(entries[1].details, "1006(10),1127(1)");
  EXPECT_EQ(entries[1].carrier, 2);
  EXPECT_EQ(entries[1].systems, "GPS+GAL+BDS");
  EXPECT_EQ(entries[1].position, (geo_coordinate_t{48.12, 11.52}));
  EXPECT_TRUE(entries[1].nmea);
  EXPECT_FALSE(entries[0].nmea);
  EXPECT_EQ(entries[2].carrier, 0);
  EXPECT_EQ(entries[3].mountpoint, "SHORT");

  auto unsorted = entries;
  sort_by_distance(unsorted, std::nullopt);
  EXPECT_EQ(unsorted, entries);

  sort_by_distance(entries, geo_coordinate_t{48.1173, 11.5167});
  std::vector<std::string> order;
  for (const auto& e : entries) order.push_back(e.mountpoint);
  EXPECT_EQ(order, (std::vector<std::string>{"NEAR", "FAR", "NOWHERE", "SHORT"}));
  EXPECT_NEAR(*entries[0].distance_m, 390.0, 20.0);
  EXPECT_NEAR(*entries[1].distance_m, 612e3, 5e3);  // Munich to Hamburg
  EXPECT_FALSE(entries[2].distance_m);
  EXPECT_EQ(entry_summary(entries[0]), "RTCM 3.3  L1+L2  GPS+GAL+BDS  0.4 km  (sends position)");
  EXPECT_EQ(entry_summary(entries[2]), "RTCM 3  no carrier  GPS");
}

}  // namespace
