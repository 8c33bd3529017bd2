#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/pages/patterns_model.h"
#include "core/types.h"
#include "core/ui/ui_text.h"

namespace gb {

// ---- Number fields ---------------------------------------------------------
//
// Every number edit of every page follows one rule: while the user types, the
// page's own reading stores the value in use; once the field loses the focus
// or gets Enter ("commit"), the field shows the value in use as plain decimal
// digits, so that what the field says is what the wall shows.

// How a field reads its text.
enum class EFieldRule {
  // Any signed number, no range: the reading is the value in use.
  kSigned,
  // Inside the range the number, anything else a fixed fallback.
  kFallback,
  // Inside the range the number; while typing, anything else keeps the value
  // in use; at the commit a number outside is set to the nearest end of the
  // range, text without digits keeps the value in use.
  kClamp,
};

struct CNumberField {
  int nPage = 0; // the page's template id (100 module ... 160 more patterns)
  int nId = 0;   // the edit's control id
  EFieldRule rule = EFieldRule::kSigned;
  int nLow = 0;
  int nHigh = 0;
  int nFallback = 0; // kFallback only
};

// Every number edit a user can type into, page by page in panel order.
[[nodiscard]] std::span<const CNumberField> NumberFields() noexcept;
// The entry of an edit; null for a control that is not a number field.
[[nodiscard]] const CNumberField* FindNumberField(int nPage, int nId) noexcept;

// The value the text gives while it is being typed (nInUse: the value in use
// before this change).
[[nodiscard]] int FieldValueWhileTyping(const CNumberField& field, std::string_view text,
                                        int nInUse) noexcept;

// The commit: the value in use from now on and the text the field shows.
struct CFieldCommit {
  int nValue = 0;
  std::string strText;
};
[[nodiscard]] CFieldCommit CommitField(const CNumberField& field, std::string_view text,
                                       int nInUse);

// ---- The aging dialog ------------------------------------------------------

// What the dialog holds when OK is pressed: per step the pattern slot
// (0 unused, else catalog index + 1) and the seconds as typed, and the
// total minutes as typed.
struct CAgingInput {
  int anPatterns[kAgingSlots] = {};
  std::string astrSeconds[kAgingSlots];
  std::string strTotalMinutes;
};

// Which field is wrong: a step's seconds (0 .. kAgingSlots - 1) or the total.
inline constexpr int kAgingTotalField = kAgingSlots;
struct CAgingInputError {
  int nField = 0;
  std::string strMessage; // names the field and its range
};

// Checks the dialog's fields in dialog order; the first one outside its range
// (or without a number) is named. A step's seconds count even when the step is
// unused, since they are kept for it.
[[nodiscard]] std::optional<CAgingInputError>
CheckAgingInput(const CAgingInput& input, ELanguage language = ELanguage::kChinese);
// Stores a checked input into the settings (nothing when it does not check).
bool ApplyAgingInput(const CAgingInput& input, CPatternSettings& s);
// The dialog's fields filled from the settings.
[[nodiscard]] CAgingInput AgingInputFrom(const CPatternSettings& s);

// ---- Tab order -------------------------------------------------------------

// The order in which Tab visits controls placed at these rectangles: top to
// bottom, left to right. Controls whose vertical extents overlap the first
// control of a row (by top) belong to that row and go left to right; the
// result lists indices into rects.
[[nodiscard]] std::vector<int> LayoutTabOrder(std::span<const RECT> rects);

} // namespace gb
