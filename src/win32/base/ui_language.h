#pragma once

// The user interface's language in the Win32 shell. The dialog templates
// and the shell's sources hold the Chinese texts, each one of the core's
// table (core/ui/ui_text.h); a window remembers the table text it shows,
// so a switch of language shows every text again in the new one.

#include <string>

#include <windows.h>

#include "core/ui/ui_text.h"

namespace gbw {

// The system's user-interface language (Chinese for every zh language).
[[nodiscard]] gb::ELanguage SystemUiLanguage();
// The language shown: the panel menu's choice in the settings record, or the
// system's.
[[nodiscard]] gb::ELanguage CurrentUiLanguage();
// The table text in the language shown.
[[nodiscard]] std::wstring UiWString(const char* szChinese);

// Gives the window the table text (its Chinese) in the language shown and
// remembers it.
void SetUiWindowText(HWND hWnd, const char* szChinese);
// The window and its descendants: each whose text is one of the table's
// (as the template gave it, or as set above) shows it in the language shown.
void TranslateWindowTexts(HWND hRoot);

// Appends a list item with the table text, remembered in its item data.
void AddUiComboItem(HWND hCombo, const char* szChinese);
// Shows the list's remembered items in the language shown; the selection
// stays.
void TranslateComboItems(HWND hCombo);

// Lays the dialog's controls out for the language shown: the template's
// places in Chinese; in English each text control as wide as its text
// needs (core/ui/text_fit.h). Returns the right edge the controls reach.
int FitDialogTexts(HWND hDlg);

} // namespace gbw
