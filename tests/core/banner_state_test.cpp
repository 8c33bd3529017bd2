#include "core/banner/banner_state.h"

#include <vector>

#include <gtest/gtest.h>

namespace gb {
namespace {

using E = BannerEvent;
using N = BannerNavigation;

struct CStepCase {
  int nState;
  BannerEvent event;
  CBannerStep expected;
};

// The whole machine, written out independently of kBannerTransitions.
const CStepCase kStepCases[] = {
    {0, E::kDocumentComplete, {true, N::kRemote, 1}},
    {1, E::kDocumentComplete, {true, N::kNone, 1}},
    {3, E::kDocumentComplete, {true, N::kNone, 3}},
    {0, E::kNavigateError, {false, N::kNone, 0}},
    {1, E::kNavigateError, {false, N::kFallback, 3}},
    {3, E::kNavigateError, {false, N::kNone, 3}},
    // A state the machine does not know does nothing and stays.
    {2, E::kDocumentComplete, {false, N::kNone, 2}},
    {2, E::kNavigateError, {false, N::kNone, 2}},
    {-1, E::kNavigateError, {false, N::kNone, -1}},
};

TEST(BannerState, EveryStateAndEvent) {
  for (const CStepCase& c : kStepCases) {
    SCOPED_TRACE(testing::Message()
                 << "state " << c.nState << " event " << static_cast<int>(c.event));
    const CBannerStep step = BannerStep(c.nState, c.event);
    EXPECT_EQ(step.bStyle, c.expected.bStyle);
    EXPECT_EQ(step.navigate, c.expected.navigate);
    EXPECT_EQ(step.nNextState, c.expected.nNextState);
  }
}

// Runs a sequence of events from state 0 and records every navigation.
struct CRun {
  int nState = kBannerStateBuiltIn;
  int nStyles = 0;
  std::vector<BannerNavigation> navigations;
  void Feed(BannerEvent event) {
    const CBannerStep step = BannerStep(nState, event);
    nState = step.nNextState;
    nStyles += step.bStyle ? 1 : 0;
    if (step.navigate != BannerNavigation::kNone) {
      navigations.push_back(step.navigate);
    }
  }
};

struct CSequenceCase {
  const char* pszName;
  std::vector<BannerEvent> events;
  int nFinalState;
  int nStyles;
  std::vector<BannerNavigation> navigations;
};

TEST(BannerState, Sequences) {
  const CSequenceCase cases[] = {
      {"offline: built-in, remote fails, built-in again",
       {E::kDocumentComplete, E::kNavigateError, E::kDocumentComplete},
       3,
       2,
       {N::kRemote, N::kFallback}},
      {"online: built-in, remote page",
       {E::kDocumentComplete, E::kDocumentComplete},
       1,
       2,
       {N::kRemote}},
      {"frames: every completion styles, only the first navigates",
       {E::kDocumentComplete, E::kDocumentComplete, E::kDocumentComplete},
       1,
       3,
       {N::kRemote}},
      {"a later error in the remote page switches once",
       {E::kDocumentComplete, E::kDocumentComplete, E::kNavigateError, E::kDocumentComplete,
        E::kNavigateError, E::kDocumentComplete},
       3,
       4,
       {N::kRemote, N::kFallback}},
      {"the built-in page itself fails: its error page starts the remote try",
       {E::kNavigateError, E::kDocumentComplete, E::kNavigateError},
       3,
       1,
       {N::kRemote, N::kFallback}},
      {"the fallback failing too changes nothing more",
       {E::kDocumentComplete, E::kNavigateError, E::kNavigateError, E::kNavigateError},
       3,
       1,
       {N::kRemote, N::kFallback}},
  };
  for (const CSequenceCase& c : cases) {
    SCOPED_TRACE(c.pszName);
    CRun run;
    for (const BannerEvent e : c.events) {
      run.Feed(e);
    }
    EXPECT_EQ(run.nState, c.nFinalState);
    EXPECT_EQ(run.nStyles, c.nStyles);
    EXPECT_EQ(run.navigations, c.navigations);
  }
}

} // namespace
} // namespace gb
