#include "platform/zone.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/time_testing.h"
#include "platform/zone_file.h"
#include "util/scratch_dir_testing.h"

namespace platform {
namespace {

TEST(Zone, Kinds) {
  EXPECT_TRUE(Zone().IsUTC());
  EXPECT_EQ(Zone::UTC().Name(), "UTC");
  EXPECT_EQ(Zone::UTC().Offset(), 0);
  Zone fixed = Zone::Fixed("CET", 3600);
  EXPECT_EQ(fixed.kind(), Zone::Kind::kFixed);
  EXPECT_EQ(fixed.Name(), "CET");
  EXPECT_EQ(fixed.Offset(), 3600);
  EXPECT_EQ(Zone::Fixed("", -60).Name(), "");
  // Long names are kept up to the inline capacity.
  EXPECT_EQ(Zone::Fixed(std::string(100, 'A'), 0).Name(), std::string(Zone::kMaxName, 'A'));
}

// A TZif file of version 1 with one zone, "ABC" at +01:00, and no
// transitions, or one spoilt by the counts given.
std::string TzifFile(char version = 0, int types = 1, int chars = 4, int abbr_index = 0) {
  auto be32 = [](int32_t v, std::string* out) {
    for (int shift = 24; shift >= 0; shift -= 8) *out += static_cast<char>((static_cast<uint32_t>(v) >> shift) & 0xFF);
  };
  std::string f = "TZif";
  f += version;
  f += std::string(15, '\0');
  for (int32_t count : {0, 0, 0, 0, types, chars}) be32(count, &f);
  for (int i = 0; i < types; i++) {
    be32(3600, &f);
    f += '\0';
    f += static_cast<char>(abbr_index);
  }
  f += std::string("ABC\0", 4).substr(0, static_cast<std::size_t>(chars));
  return f;
}

class ZoneFiles : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(dir_.path().empty()); }
  std::string Write(const std::string& name, const std::string& data) {
    std::string path = dir_.File(name);
    std::ofstream(path, std::ios::binary) << data;
    return path;
  }
  util::testing::ScratchDir dir_{"zone_test."};
};

TEST_F(ZoneFiles, ZoneFileCheck) {
  EXPECT_TRUE(IsZoneFileData(TzifFile()));
  EXPECT_TRUE(IsZoneFileData(TzifFile() + "trailing bytes"));
  EXPECT_FALSE(IsZoneFileData(""));
  EXPECT_FALSE(IsZoneFileData("TZif2"));
  EXPECT_FALSE(IsZoneFileData(TzifFile().substr(0, 50)));
  EXPECT_FALSE(IsZoneFileData(TzifFile(0, 0, 0)));     // no zones
  EXPECT_FALSE(IsZoneFileData(TzifFile(0, 1, 4, 9)));  // abbreviation out of range
  EXPECT_FALSE(IsZoneFileData(TzifFile(0, 1, 0)));     // no abbreviation bytes
  EXPECT_FALSE(IsZoneFileData(TzifFile('4')));         // a version not read
  EXPECT_FALSE(IsZoneFileData(TzifFile('2')));         // no second block
  // Versions 2 and 3: the second block counts, the first is skipped.
  EXPECT_TRUE(IsZoneFileData(TzifFile('2') + TzifFile('2') + "\nABC-1\n"));
  EXPECT_TRUE(IsZoneFileData(TzifFile('3', 1, 4, 9) + TzifFile('3')));
  EXPECT_FALSE(IsZoneFileData(TzifFile('2') + TzifFile('2', 1, 4, 9)));
  EXPECT_FALSE(IsZoneFile(dir_.path()));
  EXPECT_FALSE(IsZoneFile("/dev/null"));
  EXPECT_FALSE(IsZoneFile(dir_.File("missing")));
  EXPECT_TRUE(IsZoneFile(Write("abc", TzifFile())));
}

// The local zone for values of TZ, as the reference platform gives them:
// time.Local.String() and a winter and a summer instant in it. A value that
// names no zone file (a POSIX rule among them) leaves the local zone at UTC.
TEST_F(ZoneFiles, LocalZoneFromTZ) {
  const std::string abc = Write("abc", TzifFile());
  const std::string text = Write("text", "not a zone file\n");
  const std::string cut = Write("cut", "TZif2");
  struct Case {
    std::string tz;  // "-" for unset
    std::string name;
    std::string winter;  // abbreviation and offset in January 2021, July 2021
    std::string summer;
    std::string needs;  // a zone the database must have, or ""
  };
  const std::string utc = "UTC 0";
  const std::vector<Case> cases = {
      {"", "UTC", utc, utc, ""},
      {"Europe/Amsterdam", "Europe/Amsterdam", "CET 3600", "CEST 7200", "Europe/Amsterdam"},
      {":Europe/Amsterdam", "Europe/Amsterdam", "CET 3600", "CEST 7200", "Europe/Amsterdam"},
      {"utc", "UTC", utc, utc, ""},
      {"UTC", "UTC", utc, utc, ""},
      {":UTC", "UTC", utc, utc, ""},
      {":", "UTC", utc, utc, ""},
      {"Europe/Amsterdam ", "UTC", utc, utc, ""},
      {" Europe/Amsterdam", "UTC", utc, utc, ""},
      {"::Europe/Amsterdam", "UTC", utc, utc, ""},
      {"Nowhere/Land", "UTC", utc, utc, ""},
      {"Local", "UTC", utc, utc, ""},
      {"Europe", "UTC", utc, utc, "Europe/Amsterdam"},  // a directory
      {"JST-9", "UTC", utc, utc, ""},
      {"CET-1CEST,M3.5.0,M10.5.0/3", "UTC", utc, utc, ""},
      {"UTC0", "UTC", utc, utc, ""},
      {"/dev/null", "UTC", utc, utc, ""},
      {"/nonexistent/zone", "UTC", utc, utc, ""},
      {text, "UTC", utc, utc, ""},
      {cut, "UTC", utc, utc, ""},
      {dir_.path(), "UTC", utc, utc, ""},
      {abc, abc, "ABC 3600", "ABC 3600", ""},
      {":" + abc, abc, "ABC 3600", "ABC 3600", ""},
      {"/usr/share/zoneinfo/Europe/Amsterdam", "/usr/share/zoneinfo/Europe/Amsterdam", "CET 3600", "CEST 7200",
       "Europe/Amsterdam"},
      {"Europe/../Asia/Tokyo", "Europe/../Asia/Tokyo", "JST 32400", "JST 32400", "Asia/Tokyo"},
      {"../zoneinfo/Asia/Tokyo", "../zoneinfo/Asia/Tokyo", "JST 32400", "JST 32400", "Asia/Tokyo"},
      {"GMT", "GMT", "GMT 0", "GMT 0", "GMT"},
      {"Etc/GMT-3", "Etc/GMT-3", "+03 10800", "+03 10800", "Etc/GMT-3"},
      {"EST5EDT", "EST5EDT", "EST -18000", "EDT -14400", "EST5EDT"},
      {"Factory", "Factory", "-00 0", "-00 0", "Factory"},
  };
  constexpr int64_t kJanuary = 1610712000;  // 2021-01-15 12:00 UTC
  constexpr int64_t kJuly = 1626350400;     // 2021-07-15 12:00 UTC
  auto show = [](const Zone& z) { return std::string(z.Name()) + " " + std::to_string(z.Offset()); };
  for (const Case& c : cases) {
    if (!c.needs.empty() && !ScopedTZ::HaveZone(c.needs)) continue;
    ScopedTZ tz(c.tz.c_str());
    EXPECT_EQ(LocalZoneName(), c.name) << "TZ=\"" << c.tz << "\"";
    EXPECT_EQ(show(Zone::LocalAt(kJanuary)), c.winter) << "TZ=\"" << c.tz << "\"";
    EXPECT_EQ(show(Zone::LocalAt(kJuly)), c.summer) << "TZ=\"" << c.tz << "\"";
    EXPECT_TRUE(Zone::LocalAt(kJanuary).IsLocal());
  }
  {
    // Unset: /etc/localtime, named "Local" (UTC, named "UTC", without it);
    // naming that file is the same.
    const bool have = IsZoneFile("/etc/localtime");
    ScopedTZ unset(nullptr);
    EXPECT_EQ(LocalZoneName(), have ? "Local" : "UTC");
    ScopedTZ named("/etc/localtime");
    EXPECT_EQ(LocalZoneName(), have ? "Local" : "UTC");
  }
}

TEST(Zone, OffsetByAbbreviation) {
  if (!ScopedTZ::HaveZone("America/New_York")) GTEST_SKIP() << "no zone database";
  ScopedTZ tz("America/New_York");
  int32_t offset = 0;
  constexpr int64_t kJuly2021 = 1625356800;
  // EST must be found although New York keeps EDT at this July instant: the lookup is not limited
  // to the abbreviation in force.
  ASSERT_TRUE(LocalZoneOffsetByName("EST", kJuly2021, &offset));
  EXPECT_EQ(offset, -5 * 3600);
  ASSERT_TRUE(LocalZoneOffsetByName("EDT", kJuly2021, &offset));
  EXPECT_EQ(offset, -4 * 3600);
  // Used long ago only.
  ASSERT_TRUE(LocalZoneOffsetByName("LMT", kJuly2021, &offset));
  // Local mean time was 4 h 56 min 2 s behind UTC: 14400 + 3360 + 2 = 17762.
  EXPECT_EQ(offset, -17762);
  EXPECT_FALSE(LocalZoneOffsetByName("CET", kJuly2021, &offset));
}

}  // namespace
}  // namespace platform
