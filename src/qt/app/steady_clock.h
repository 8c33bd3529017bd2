#pragma once

#include <chrono>

#include "core/clock.h"

// The shell's millisecond counter: a steady clock, truncated to 32 bits.
class CSteadyClock : public gb::IClock {
public:
  [[nodiscard]] gb::DWORD NowMs() const override {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    return static_cast<gb::DWORD>(ms.count());
  }
};
