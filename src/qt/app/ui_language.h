#pragma once

#include <QString>

#include "core/ui/ui_text.h"

class QComboBox;
class QWidget;

// The user interface's language in the Qt shell. Every text a widget shows
// is one of the core's table (core/ui/ui_text.h), written in Chinese where
// the widget is made; the widget remembers it, so that a switch of language
// shows every text again in the new one.

// The system's language, from the environment (LANGUAGE, LC_ALL,
// LC_MESSAGES, LANG).
[[nodiscard]] gb::ELanguage SystemUiLanguage();
// The language shown: the panel menu's choice in the settings record, or the
// system's.
[[nodiscard]] gb::ELanguage CurrentUiLanguage();
// The text in the language shown.
[[nodiscard]] QString UiString(const char* szChinese);

// Gives a label or button its text (the table's Chinese) in the language
// shown, and remembers it for RetranslateWidgets.
void SetUiText(QWidget* pWidget, const char* szChinese);
// The same for a tooltip.
void SetUiToolTip(QWidget* pWidget, const char* szChinese);
// Appends a list item with the table's text.
void AddUiItem(QComboBox* pCombo, const char* szChinese);
// Gives an existing list item the table's text.
void SetUiItemText(QComboBox* pCombo, int nIndex, const char* szChinese);

// Shows every remembered text of the widget and its descendants in the
// language shown.
void RetranslateWidgets(QWidget* pRoot);

// Lays the page's controls out for the language shown: the template's
// places in Chinese; in English, each control as wide as its text needs
// (core/ui/text_fit.h). Returns the right edge the controls reach.
int FitPageTexts(QWidget* pPage);
