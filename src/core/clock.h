#pragma once

#include "core/types.h"

namespace gb {

// The millisecond counter the pages step by: a steady clock read as an
// unsigned 32-bit value that wraps after about 49.7 days. Differences are
// always taken in unsigned 32-bit arithmetic, so the wrap is harmless.
class IClock {
public:
  virtual ~IClock() = default;
  [[nodiscard]] virtual DWORD NowMs() const = 0;
};

} // namespace gb
