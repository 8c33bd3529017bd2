#include "core/settings/file_rules.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace gb {
namespace {

TEST(FileRules, LinksAreFollowedOnlyForTheirOwnerOrRoot) {
  struct CCase {
    std::uint32_t nLinkOwner;
    std::uint32_t nRunning;
    bool bFollow;
  };
  const CCase cases[] = {
      {1000, 1000, true},  // the user's own link
      {0, 1000, true},     // placed by the administrator
      {0, 0, true},        // root's own
      {1001, 1000, false}, // another account's, in a folder both can write
      {1000, 0, false},    // root does not follow a user's link either
      {4294967294u, 1000, false},
  };
  for (const CCase& c : cases)
    EXPECT_EQ(MayFollowLink(c.nLinkOwner, c.nRunning), c.bFollow)
        << c.nLinkOwner << " run by " << c.nRunning;
}

TEST(FileRules, TheLineThatWouldCrossTheCapStartsANewLog) {
  constexpr std::uint64_t kCap = 1000;
  struct CCase {
    std::uint64_t nSize;
    std::uint64_t nLine;
    bool bRotate;
  };
  const CCase cases[] = {
      {0, 10, false},                 // a new log
      {0, 5000, false},               // an empty log takes even a line over the cap
      {990, 10, false},               // exactly full
      {991, 10, true},                // one byte over
      {1000, 1, true},                // full already
      {5000, 1, true},                // over the cap (a log of an earlier version)
      {1, 999, false},                // fits
      {1, 1000, true},                // does not
      {999, ~std::uint64_t{0}, true}, // no overflow
  };
  for (const CCase& c : cases)
    EXPECT_EQ(LogNeedsRotation(c.nSize, c.nLine, kCap), c.bRotate) << c.nSize << " + " << c.nLine;
}

} // namespace
} // namespace gb
