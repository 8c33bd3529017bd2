#include "qpainter_peers.h"

#include <algorithm>

#include <QFont>
#include <QPainter>
#include <QPen>
#include <QString>

namespace {

QColor ToQColor(gb::COLORREF cr) {
  return QColor(static_cast<int>(gb::RedOf(cr)), static_cast<int>(gb::GreenOf(cr)),
                static_cast<int>(gb::BlueOf(cr)));
}

QPen CosmeticPen(gb::COLORREF cr) {
  QPen pen(ToQColor(cr));
  pen.setWidth(0);
  pen.setCapStyle(Qt::FlatCap);
  return pen;
}

} // namespace

void PaintModulePeer(QImage& image, const gb::CModulePatternParams& p) {
  QPainter painter(&image);
  painter.fillRect(image.rect(), ToQColor(p.m_crBg));
  QPen dotted = CosmeticPen(p.m_crLine);
  dotted.setDashPattern({3.0, 3.0});
  painter.setBackgroundMode(Qt::OpaqueMode);
  painter.setBackground(ToQColor(p.m_crBg));
  painter.setPen(dotted);
  for (int y = 0; y < p.m_nHeight; y += p.m_nModuleHeight) {
    painter.drawLine(0, y, p.m_nWidth - 1, y);
  }
  for (int x = 0; x < p.m_nWidth; x += p.m_nModuleWidth) {
    painter.drawLine(x, 0, x, p.m_nHeight - 1);
  }
  painter.setPen(CosmeticPen(p.m_crLine));
  for (int y = 0; y < p.m_nHeight; y += p.m_nBoxHeight) {
    painter.drawLine(0, y, p.m_nWidth - 1, y);
  }
  for (int x = 0; x < p.m_nWidth; x += p.m_nBoxWidth) {
    painter.drawLine(x, 0, x, p.m_nHeight - 1);
  }
}

void PaintGrayPeer(QImage& image, const gb::CGrayPatternParams& p) {
  QPainter painter(&image);
  const gb::COLORREF cr = gb::GrayFillColor(p);
  painter.fillRect(image.rect(), ToQColor(cr));
  QFont font;
  font.setPixelSize(28);
  painter.setFont(font);
  painter.setPen(Qt::black);
  const QString strLabel = QStringLiteral("%1,%2,%3")
                               .arg(p.m_bRed ? p.m_nLevel : 0)
                               .arg(p.m_bGreen ? p.m_nLevel : 0)
                               .arg(p.m_bBlue ? p.m_nLevel : 0);
  painter.setBackgroundMode(Qt::OpaqueMode);
  painter.setBackground(Qt::white);
  painter.drawText(QRect(0, 0, p.m_nWidth, p.m_nHeight), Qt::AlignCenter, strLabel);
}

void PaintGridPeer(QImage& image, const gb::CGridPatternParams& p) {
  QPainter painter(&image);
  painter.fillRect(image.rect(), ToQColor(p.m_crBg));
  painter.setPen(CosmeticPen(p.m_crLine));
  const int nW = p.m_nWidth;
  const int nH = p.m_nHeight;
  const int nL = p.m_nLineSpace;
  switch (p.m_type) {
  case gb::GridLineType::kLeftDiagonal:
    for (int c = p.m_nStep; c < 2 * std::max(nW, nH); c += nL) {
      painter.drawLine(c, 0, 0, c);
    }
    break;
  case gb::GridLineType::kRightDiagonal: {
    const int nN = std::max(nW, nH);
    for (int d = nN - p.m_nStep; d > -nN; d -= nL) {
      painter.drawLine(d, 0, d + nN, nN);
    }
    break;
  }
  case gb::GridLineType::kHorizontal:
    for (int y = p.m_nStep; y < nH; y += nL) {
      painter.drawLine(0, y, nW - 1, y);
    }
    break;
  case gb::GridLineType::kVertical:
    for (int x = p.m_nStep; x < nW; x += nL) {
      painter.drawLine(x, 0, x, nH - 1);
    }
    break;
  case gb::GridLineType::kNone:
    break;
  }
}

void PaintColorPeer(QImage& image, int nBarWidth, bool bHorizontal) {
  // The tile: three bars of 256 one-pixel ramp lines, red, green, blue.
  const int nBars = 3 * nBarWidth;
  QImage tile(bHorizontal ? 256 : nBars, bHorizontal ? nBars : 256, QImage::Format_RGB32);
  {
    QPainter tilePainter(&tile);
    for (int nChannel = 0; nChannel < 3; ++nChannel) {
      for (int n = 0; n < 256; ++n) {
        QPen pen = CosmeticPen(static_cast<gb::COLORREF>(n) << (8 * nChannel));
        tilePainter.setPen(pen);
        const int nFrom = nChannel * nBarWidth;
        const int nTo = nFrom + nBarWidth - 1;
        if (bHorizontal) {
          tilePainter.drawLine(n, nFrom, n, nTo);
        } else {
          tilePainter.drawLine(nFrom, n, nTo, n);
        }
      }
    }
  }
  QPainter painter(&image);
  painter.fillRect(image.rect(), QBrush(tile));
}

void PaintMapPeer(QImage& image, const gb::CMapPatternParams& p, const gb::CPortPlan& plan) {
  QPainter painter(&image);
  painter.fillRect(image.rect(), Qt::black);
  const std::size_t nCount = plan.m_chain.size();
  const auto Rect = [&](std::size_t i) {
    const gb::RECT rc = plan.m_grid.CabinetRect(plan.m_chain[i]);
    return QRect(rc.left, rc.top, rc.Width(), rc.Height());
  };
  painter.setPen(CosmeticPen(gb::kMapBorderColor));
  for (std::size_t i = 0; i < nCount; ++i) {
    const QRect rc = Rect(i);
    painter.fillRect(rc, ToQColor(gb::MapPortColor(plan.m_port[i])));
    painter.drawLine(rc.topLeft(), rc.topRight());
    painter.drawLine(rc.topLeft(), rc.bottomLeft());
  }
  const int nWidth = gb::MapLineWidth(p.m_nBoxWidth, p.m_nBoxHeight);
  const QColor ink = ToQColor(gb::kMapInkColor);
  for (std::size_t i = 0; i + 1 < nCount; ++i) {
    if (plan.m_port[i] != plan.m_port[i + 1]) {
      continue;
    }
    const QPoint a = Rect(i).center();
    const QPoint b = Rect(i + 1).center();
    painter.fillRect(
        QRect(a, b).normalized().adjusted(-nWidth / 2, -nWidth / 2, nWidth / 2, nWidth / 2), ink);
  }
  const int nMark = gb::MapFirstMarkSize(p.m_nBoxWidth, p.m_nBoxHeight);
  const int nInset = gb::MapFirstMarkInset(p.m_nBoxWidth, p.m_nBoxHeight);
  QFont font;
  painter.setPen(ink);
  for (std::size_t i = 0; i < nCount; ++i) {
    const QRect rc = Rect(i);
    if (plan.m_position[i] == 1) {
      painter.fillRect(rc.x() + nInset, rc.y() + nInset, nMark, nMark, ink);
      painter.fillRect(rc.x() + nInset + 1, rc.y() + nInset + 1, nMark - 2, nMark - 2, Qt::black);
    }
    const std::string label = gb::MapLabel(plan, static_cast<int>(i));
    const int nScale = gb::MapLabelScale(rc.width(), rc.height(), label.size());
    if (nScale < 1) {
      continue;
    }
    font.setPixelSize(13 * nScale);
    painter.setFont(font);
    const QRect rcBox(rc.center().x() - 16 * nScale, rc.center().y() - 8 * nScale, 32 * nScale,
                      16 * nScale);
    painter.fillRect(rcBox, ToQColor(gb::MapPortColor(plan.m_port[i])));
    painter.drawText(rcBox, Qt::AlignCenter, QString::fromLatin1(label.c_str()));
  }
  painter.setBrush(ink);
  painter.setPen(Qt::NoPen);
  for (std::size_t i = 0; i + 1 < nCount; ++i) {
    if (plan.m_port[i] != plan.m_port[i + 1]) {
      continue;
    }
    const QPoint a = Rect(i).center();
    const QPoint b = Rect(i + 1).center();
    const QPoint m = (a + b) / 2;
    const int n = 2 * nWidth + 3;
    const int dx = (b.x() > a.x()) - (b.x() < a.x());
    const int dy = (b.y() > a.y()) - (b.y() < a.y());
    const QPoint tip = m + QPoint(dx, dy) * (n / 2);
    const QPoint base = m - QPoint(dx, dy) * (n / 2);
    const QPoint side(dy * (n - 1), dx * (n - 1));
    const QPoint points[] = {tip, base + side, base - side};
    painter.drawPolygon(points, 3);
  }
}
