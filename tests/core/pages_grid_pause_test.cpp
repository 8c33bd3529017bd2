#include "core/pages/page_steppers.h"

#include <gtest/gtest.h>

namespace gb {
namespace {

// The lines page's pause: no step while paused, and after the pause the
// movement picks up one full interval after the resume, from where it was.
TEST(GridStepperPause, HoldsAndResumesAfterOneInterval) {
  struct CTick {
    DWORD dwNow;
    bool bPaused;
    bool bStepped;
    int nStep;
  };
  const CTick ticks[] = {
      {100, false, true, 1},   {150, false, false, 1},  {200, false, true, 2},
      {220, true, false, 2},   {900, true, false, 2},   {1000, true, false, 2},
      {1020, false, false, 2}, {1099, false, false, 2}, {1100, false, true, 3},
  };
  CGridStepper stepper;
  for (const CTick& t : ticks) {
    stepper.m_bPaused = t.bPaused;
    EXPECT_EQ(stepper.Tick(t.dwNow, 100, 16), t.bStepped) << "at " << t.dwNow;
    EXPECT_EQ(stepper.m_nStep, t.nStep) << "at " << t.dwNow;
  }
}

} // namespace
} // namespace gb
