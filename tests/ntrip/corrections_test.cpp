#include "ntrip/corrections.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/connection.h"
#include "nmea/sentence.h"
#include "sim/rtcm_encoder.h"
#include "support/fake_links.h"
#include "support/recording_console.h"
#include "support/test_queue.h"

namespace {

std::span<const std::uint8_t> bytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

std::string text(const std::vector<std::uint8_t>& b) {
  return {b.begin(), b.end()};
}

// The hub with a TCP receiver, and the corrections source on fake caster links: [0] the stream's,
// [1] the source table's.
struct corrections_fixture_t : ::testing::Test {
  corrections_fixture_t() {
    hub.connect_tcp("127.0.0.1", 10110);
    receiver_links.tcp->is_valid = true;
  }

  void caster_answers(const std::string& answer) {
    casters[0].tcp->is_valid = true;
    casters[0].events->link_up("127.0.0.1:2101");
    casters[0].events->link_bytes(bytes(answer));
  }
  void receiver_says(const std::string& body) {
    const auto line = with_checksum("$" + body) + "\r\n";
    hub.tcp_events().link_bytes(bytes(line));
  }

  struct caster_t {
    fake_tcp_t* tcp;
    link_events_t* events;
  };
  test_queue_t queue;
  recording_console_t console;
  fake_links_t receiver_links;
  connection_t hub{queue, console, receiver_links};
  std::vector<caster_t> casters;
  corrections_t corrections{hub, queue, console, [this](link_events_t& events) {
                              auto link = std::make_unique<fake_tcp_t>();
                              casters.push_back({link.get(), &events});
                              return link;
                            }};
  const ntrip_address_t address = *parse_ntrip_url("ntrip://user:pass@127.0.0.1/MNT", true).address;
};

TEST_F(corrections_fixture_t, StreamsFramesToTheReceiverAndCountsThem) {
  corrections.connect(address, false);
  EXPECT_EQ(casters[0].tcp->connects, (std::vector<std::string>{"127.0.0.1:2101"}));
  EXPECT_EQ(corrections.status.get(), "connecting ntrip://user@127.0.0.1:2101/MNT");

  rtcm_encoder_t encoder({}, 1);
  const auto epoch = encoder.epoch(0);
  caster_answers("ICY 200 OK\r\n" + epoch.substr(0, 100));
  ASSERT_EQ(casters[0].tcp->sent.size(), 1u);
  EXPECT_NE(text(casters[0].tcp->sent[0]).find("GET /MNT HTTP/1.1\r\n"), std::string::npos);
  EXPECT_EQ(corrections.status.get(), "corrections from 127.0.0.1:2101/MNT");
  casters[0].events->link_bytes(bytes(epoch.substr(100)));

  std::string forwarded;
  for (const auto& piece : receiver_links.tcp->sent) forwarded += text(piece);
  EXPECT_EQ(forwarded, epoch);
  EXPECT_EQ(corrections.stats().frames(), 6u);
  ASSERT_TRUE(corrections.base());
  EXPECT_NEAR(corrections.base()->coordinate.latitude, rtcm_base_t{}.lat, 1e-7);
  EXPECT_FALSE(corrections.base_distance_m());  // no fix yet

  receiver_says("GPGGA,120000.00,4807.0380,N,01131.0020,E,4,10,0.8,520.0,M,47.0,M,,");
  EXPECT_NEAR(*corrections.base_distance_m(), 0.0, 1.0);
  queue.advance(2.0);
  EXPECT_EQ(corrections.rtk(), rtk_mode_t::fixed);
  EXPECT_EQ(corrections.rtk_status(), "RTK fixed  age 2.0 s");
  EXPECT_EQ(corrections.rtk_colour(), colour_t::green);
  queue.advance(9.0);
  EXPECT_TRUE(corrections.stale());
  EXPECT_EQ(corrections.rtk_status(), "RTK fixed  corrections stopped 11 s ago");
  EXPECT_EQ(corrections.rtk_colour(), colour_t::orange);
}

TEST_F(corrections_fixture_t, RetriesALostStreamButNotARefusedPassword) {
  corrections.connect(address, false);
  caster_answers("ICY 200 OK\r\n");
  casters[0].tcp->is_valid = false;
  casters[0].events->link_down("127.0.0.1:2101", ECONNRESET);
  EXPECT_EQ(corrections.status.get(), "127.0.0.1:2101  Connection reset by peer");
  EXPECT_EQ(corrections.status_colour.get(), colour_t::red);
  queue.advance(ntrip_client_t::reconnect_delay);
  EXPECT_EQ(casters[0].tcp->connects.size(), 2u);

  caster_answers("HTTP/1.0 401 Unauthorized\r\n");
  EXPECT_EQ(corrections.status.get(), "401: user name or password refused");
  EXPECT_FALSE(corrections.enabled());
  queue.advance(3 * ntrip_client_t::reconnect_delay);
  EXPECT_EQ(casters[0].tcp->connects.size(), 2u);
  EXPECT_NE(console.lines.back().find("401: user name or password refused  (not retried)"), std::string::npos);

  // A disconnect ends the retries of a lost stream too.
  corrections.connect(address, false);
  casters[0].events->link_down("127.0.0.1:2101", ECONNREFUSED);
  corrections.disconnect();
  queue.advance(3 * ntrip_client_t::reconnect_delay);
  EXPECT_EQ(casters[0].tcp->connects.size(), 3u);
  EXPECT_EQ(corrections.status.get(), "offline");
}

TEST_F(corrections_fixture_t, SendsThePositionEveryTenSecondsOnceThereIsAFix) {
  corrections.connect(address, true);
  caster_answers("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");
  queue.advance(3.0);
  EXPECT_EQ(corrections.gga_sent(), 0u);  // no fix yet
  receiver_says("GPGGA,120000.00,3351.4080,S,15112.9180,E,1,10,0.8,20.0,M,20.0,M,,");
  queue.advance(1.0);
  ASSERT_EQ(casters[0].tcp->sent.size(), 2u);
  EXPECT_EQ(text(casters[0].tcp->sent[1]),
            with_checksum("$GPGGA,120000.00,3351.40800,S,15112.91800,E,1,10,0.8,20.0,M,0.0,M,,") + "\r\n");
  queue.advance(9.0);
  EXPECT_EQ(corrections.gga_sent(), 1u);
  queue.advance(1.0);
  EXPECT_EQ(corrections.gga_sent(), 2u);
}

TEST_F(corrections_fixture_t, FetchesTheSourceTableNearestFirst) {
  receiver_says("GPGGA,120000.00,5333.0000,N,00959.4000,E,1,10,0.8,20.0,M,20.0,M,,");
  corrections.fetch_table(address);
  auto& table = casters[1];
  EXPECT_EQ(table.tcp->connects, (std::vector<std::string>{"127.0.0.1:2101"}));
  table.tcp->is_valid = true;
  table.events->link_up("127.0.0.1:2101");
  EXPECT_EQ(text(table.tcp->sent[0]).substr(0, 16), "GET / HTTP/1.1\r\n");
  table.events->link_bytes(bytes("SOURCETABLE 200 OK\r\n\r\nSTR;MUC;;RTCM 3;;2;GPS;;DEU;48.1;11.5;0\r\n"));
  EXPECT_TRUE(corrections.table->empty());
  table.events->link_bytes(bytes("STR;HAM;;RTCM 3;;2;GPS;;DEU;53.5;10.0;1\r\nENDSOURCETABLE\r\n"));
  ASSERT_EQ(corrections.table->size(), 2u);
  EXPECT_EQ(corrections.table->front().mountpoint, "HAM");
  EXPECT_EQ(corrections.table_status.get(), "2 mountpoints on 127.0.0.1:2101");
  EXPECT_FALSE(corrections.table_pending());

  // A caster may end the table by closing the connection instead.
  corrections.fetch_table(address);
  table.events->link_up("127.0.0.1:2101");
  table.events->link_bytes(bytes("SOURCETABLE 200 OK\r\n\r\nSTR;MUC;;RTCM 3;;2;GPS;;DEU;48.1;11.5;0\r\n"));
  table.events->link_down("127.0.0.1:2101", ECONNRESET);
  EXPECT_EQ(corrections.table_status.get(), "1 mountpoints on 127.0.0.1:2101");
}

TEST(RtkState, FromGgaQualityAndPvtFlags) {
  struct case_t {
    bool pvt;
    std::int64_t fix;
    std::uint8_t flags;
    rtk_mode_t mode;
  };
  const std::vector<case_t> cases = {
      {false, 1, 0, rtk_mode_t::none},      {false, 2, 0, rtk_mode_t::dgnss},       {false, 4, 0, rtk_mode_t::fixed},
      {false, 5, 0, rtk_mode_t::float_rtk}, {false, 6, 0, rtk_mode_t::none},        {true, 3, 0x01, rtk_mode_t::none},
      {true, 3, 0x03, rtk_mode_t::dgnss},   {true, 3, 0x43, rtk_mode_t::float_rtk}, {true, 3, 0x83, rtk_mode_t::fixed},
      {true, 1, 0x83, rtk_mode_t::none},
  };
  for (const auto& c : cases) {
    gps_gngga_t gga;
    gga.pvt_mode = c.pvt;
    gga.fix_i = c.fix;
    EXPECT_EQ(rtk_mode(gga, c.flags), c.mode) << c.pvt << " " << c.fix << " " << int{c.flags};
  }
}

}  // namespace
