/*
 * Checks that UTC and fixed zones report the values they were built with, and that local lookups
 * follow TZ. The local cases set TZ through a ScopedTZ before any lookup, since the answer depends
 * on the process environment.
 */
#include "platform/zone.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/time_testing.h"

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

TEST(Zone, FollowsTZ) {
  {
    ScopedTZ tz("UTC");
    Zone z = Zone::LocalAt(0);
    EXPECT_TRUE(z.IsLocal());
    EXPECT_EQ(z.Name(), "UTC");
    EXPECT_EQ(z.Offset(), 0);
  }
  {
    // A POSIX rule needs no zone database.
    ScopedTZ tz("XYZ-3");
    // POSIX rules count hours west of UTC as positive, the reverse of Offset(), so "XYZ-3" lies
    // east and gives +10800.
    EXPECT_EQ(Zone::LocalAt(0).Name(), "XYZ");
    EXPECT_EQ(Zone::LocalAt(0).Offset(), 3 * 3600);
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
