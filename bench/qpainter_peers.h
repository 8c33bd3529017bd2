#pragma once

#include <QImage>

#include "core/pages/grid_pattern.h"
#include "core/pages/gray_pattern.h"
#include "core/pages/map_model.h"
#include "core/pages/map_pattern.h"
#include "core/pages/module_pattern.h"

// The patterns as a Qt developer would draw them with QPainter on a QImage:
// fills, cosmetic pens (a 3-on, 3-off dash pattern in opaque background
// mode for the dotted module lines), drawLine per line, drawText for the
// label, and the colour ramps as a brush tiled from a small image drawn
// line by line. The references the core renderers are measured against.
void PaintModulePeer(QImage& image, const gb::CModulePatternParams& params);
void PaintGrayPeer(QImage& image, const gb::CGrayPatternParams& params);
void PaintGridPeer(QImage& image, const gb::CGridPatternParams& params);
void PaintColorPeer(QImage& image, int nBarWidth, bool bHorizontal);
// The wiring map: a fill per cabinet, its border lines, the links as filled
// bars with a triangle head, the first-cabinet marks, and each label as
// drawText on a filled box.
void PaintMapPeer(QImage& image, const gb::CMapPatternParams& params, const gb::CPortPlan& plan);
