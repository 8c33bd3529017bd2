#pragma once

// Resource and control ids, shared by the resource script and the code.
// The resource compiler only understands the preprocessor, so these are
// macros; nothing else in the shell is.

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

#define IDI_GLOWBENCH 128
#define IDD_DLG_MAIN 102
#define IDD_DLG_MODULE 129
#define IDD_DLG_TIP 130
#define IDD_DLG_GRAYSCALE 131
#define IDD_DLG_GRID 132
#define IDD_DLG_COLOR 133
#define IDD_DLG_ABOUT 144
#define IDS_ABOUTBOX 145
#define IDR_HTML_BOTTOM 140
#define IDR_HTML_TOP 142
#define IDR_MANIFEST 1

// Control panel.
#define IDC_TAB 1000
#define IDC_BANNER_BOTTOM 1034
#define IDC_BANNER_TOP 1035

// Module page.
#define IDC_MODULE_WIDTH 1001
#define IDC_MODULE_HEIGHT 1002
#define IDC_SPIN_MODULE_WIDTH 1003
#define IDC_SPIN_MODULE_HEIGHT 1004
#define IDC_BOX_WIDTH 1005
#define IDC_SPIN_BOX_WIDTH 1006
#define IDC_BOX_HEIGHT 1007
#define IDC_SPIN_BOX_HEIGHT 1008
#define IDC_BG_COLOR 1009
#define IDC_LINE_COLOR 1010
#define IDC_BG_SWATCH 1011
#define IDC_LINE_SWATCH 1012

// Position tip.
#define IDC_TIP_TEXT 1013

// Gray-scale page.
#define IDC_GRAY_RED 1014
#define IDC_GRAY_GREEN 1015
#define IDC_GRAY_BLUE 1016
#define IDC_GRAY_INTERVAL 1017
#define IDC_SPIN_GRAY_INTERVAL 1018
#define IDC_GRAY_LEVEL 1019
#define IDC_SPIN_GRAY_LEVEL 1020
#define IDC_GRAY_AUTO 1021

// Grid page.
#define IDC_GRID_LEFT 1022
#define IDC_GRID_RIGHT 1023
#define IDC_GRID_VERTICAL 1024
#define IDC_GRID_HORIZONTAL 1025
#define IDC_ROLL_SPAN 1026
#define IDC_SPIN_ROLL_SPAN 1027
#define IDC_LINE_SPACE 1028
#define IDC_SPIN_LINE_SPACE 1029

// Colour page (1028 and 1029 again: each page is its own dialog).
#define IDC_COLOR_WIDTH 1028
#define IDC_SPIN_COLOR_WIDTH 1029
#define IDC_COLOR_HORI 1030
#define IDC_COLOR_VERT 1031

// Wiring map page (ids 2100-2199).
#define IDD_DLG_MAP 150
#define IDC_MAP_ORDER 2101
#define IDC_MAP_ORDER_ICON 2102
#define IDC_MAP_BY_COUNT 2103
#define IDC_MAP_PORT_BOXES 2104
#define IDC_SPIN_MAP_PORT_BOXES 2105
#define IDC_MAP_BY_PIXELS 2106
#define IDC_MAP_PORT_PIXELS 2107
#define IDC_MAP_FRAME_RATE 2108
#define IDC_MAP_BIT_DEPTH 2109
#define IDC_MAP_FROM_RATE 2110
#define IDC_MAP_SUMMARY 2111
#define IDC_MAP_LIT 2112
#define IDC_MAP_START 2113
#define IDC_MAP_PREV 2114
#define IDC_MAP_NEXT 2115
#define IDC_MAP_STOP 2116
#define IDC_MAP_UNIT_BOX 2117
#define IDC_MAP_UNIT_MODULE 2118
#define IDC_MAP_INTERVAL 2119
#define IDC_SPIN_MAP_INTERVAL 2120
#define IDC_MAP_SWATCH 2121
#define IDC_MAP_COLOR 2122

// System menu command that opens the About box.
#define IDM_ABOUTBOX 16

// The panel's off-screen notice (created at run time).
#define IDC_OFFSCREEN_NOTICE 2500
// The 更多图案 page (dialog 160) and its aging sequence (dialog 161).
#define IDD_DLG_MORE 160
#define IDD_DLG_AGING 161
#define IDC_MORE_SOLID_FIRST 2201 // nine buttons, 2201 to 2209
#define IDC_MORE_SOLID_LAST 2209
#define IDC_MORE_CUSTOM 2210
#define IDC_MORE_KIND 2211
#define IDC_MORE_PIXEL_MODE 2212
#define IDC_MORE_CHECKER_CELL 2213
#define IDC_MORE_BARS75 2214
#define IDC_MORE_WEDGE_CHANNEL 2215
#define IDC_MORE_NUMBER_FIRST 2220 // edit 2220 + 2i, its up-down 2221 + 2i
#define IDC_MORE_NUMBER_LAST 2233
#define IDC_MORE_AGING 2240
#define IDC_MORE_AGING_SETUP 2241
#define IDC_MORE_AGING_STATUS 2242
#define IDC_AGING_PATTERN_FIRST 2250 // eight lists, 2250 to 2257
#define IDC_AGING_SECONDS_FIRST 2260 // eight edits, 2260 to 2267
#define IDC_AGING_TOTAL 2270
// Remote control: its dialog, its system menu text and the phone page. The
// menu command's id is gb::kRemoteCommandId (core/remote/remote_settings.h).
#define IDD_DLG_REMOTE 170
#define IDC_REMOTE_ENABLED 2310
#define IDC_REMOTE_PORT 2311
#define IDC_REMOTE_LOOPBACK 2312
#define IDC_REMOTE_ADDRESS 2313
#define IDC_REMOTE_TOKEN 2314
#define IDC_REMOTE_NOTICE 2315
#define IDC_REMOTE_NEW_TOKEN 2316
#define IDC_SPIN_REMOTE_PORT 2317
#define IDC_REMOTE_OSC 2318
#define IDS_REMOTE 2390
#define IDR_REMOTE_PAGE 2391
// The Start menu entry's name and tip, one string table per language (the
// installer's shortcut names them, see packaging/windows/glowbench.wxs).
#define IDS_MENU_NAME 2400
#define IDS_MENU_TIP 2401
// Wall profiles: the 管理方案 box and the box that asks for a name. The
// menu's command ids are in core/profiles/wall_profiles.h.
#define IDD_DLG_PROFILES 180
#define IDD_DLG_PROFILE_NAME 181
#define IDC_PROFILE_LIST 2601
#define IDC_PROFILE_LOAD 2602
#define IDC_PROFILE_RENAME 2603
#define IDC_PROFILE_DELETE 2604
#define IDC_PROFILE_IMPORT 2605
#define IDC_PROFILE_EXPORT 2606
#define IDC_PROFILE_NAME 2607
