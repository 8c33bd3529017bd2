#include "qt/pages/page_helpers.h"

#include <QAbstractButton>
#include <QEvent>
#include <QCheckBox>
#include <QColorDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScreen>

#include <functional>
#include <vector>

#include "core/app/dialog_units.h"
#include "core/pages/dlg_item_int.h"
#include "core/pages/page_fields.h"
#include "core/testwnd/window_drag.h"
#include "qt/app/dialog_layout.h"
#include "qt/app/ui_language.h"
#include "qt/pages/color_swatch.h"
#include "qt/pages/up_down.h"

namespace {

template <typename T> T* Control(QWidget* pPage, int nId) {
  return pPage ? pPage->findChild<T*>(QString::number(nId)) : nullptr;
}

std::string ItemText(QWidget* pPage, int nId) {
  const QLineEdit* pEdit = Control<QLineEdit>(pPage, nId);
  return pEdit ? pEdit->text().toStdString() : std::string();
}

} // namespace

void SetSpinRange(QWidget* pPage, int nId, int nLow, int nHigh, int nStep) {
  if (CUpDown* pUpDown = Control<CUpDown>(pPage, nId)) {
    pUpDown->SetRange(nLow, nHigh);
    if (nStep > 0) {
      pUpDown->SetStep(nStep);
    }
  }
}

gb::BOOL IsChecked(QWidget* pPage, int nId) {
  const QAbstractButton* pButton = Control<QAbstractButton>(pPage, nId);
  return pButton && pButton->isChecked() ? 1 : 0;
}

void SetChecked(QWidget* pPage, int nId, gb::BOOL bFlag) {
  if (QAbstractButton* pButton = Control<QAbstractButton>(pPage, nId)) {
    pButton->setChecked(bFlag != 0);
  }
}

std::string GetDlgItemText(QWidget* pPage, int nId) {
  return ItemText(pPage, nId);
}

int GetDlgItemIntInRange(QWidget* pPage, int nId, int nLow, int nHigh, int nFallback) {
  return gb::DlgItemIntInRange(ItemText(pPage, nId), nLow, nHigh, nFallback);
}

int GetDlgItemIntSigned(QWidget* pPage, int nId) {
  return gb::ReadDlgItemIntSigned(ItemText(pPage, nId));
}

void SetDlgItemInt(QWidget* pPage, int nId, int nValue) {
  QLineEdit* pEdit = Control<QLineEdit>(pPage, nId);
  if (!pEdit) {
    return;
  }
  const QString text = QString::number(nValue);
  if (pEdit->text() == text) {
    emit pEdit->textChanged(text);
  } else {
    pEdit->setText(text);
  }
}

void ShowValueInUseWhenLeft(QWidget* pPage, int nId, std::function<int()> inUse) {
  QLineEdit* pEdit = Control<QLineEdit>(pPage, nId);
  const gb::CNumberField* pField = gb::FindNumberField(pPage->objectName().toInt(), nId);
  // Bound once: a page filled again keeps its first binding, which reads
  // the settings when the edit is left.
  if (!pEdit || !pField || !inUse || pEdit->property("gbInUseBound").toBool()) {
    return;
  }
  pEdit->setProperty("gbInUseBound", true);
  const auto commit = [pEdit, pField, inUse = std::move(inUse)] {
    const gb::CFieldCommit c = gb::CommitField(*pField, pEdit->text().toStdString(), inUse());
    const QString text = QString::fromStdString(c.strText);
    if (pEdit->text() != text) {
      pEdit->setText(text); // the change handler stores c.nValue
    }
  };
  // Enter, and the focus leaving (also without a change since the last one).
  QObject::connect(pEdit, &QLineEdit::editingFinished, pEdit, commit);
  QObject::connect(pEdit, &QLineEdit::returnPressed, pEdit, commit);
  struct CFocusOut : QObject {
    explicit CFocusOut(QObject* pParent, std::function<void()> f)
        : QObject(pParent), m_commit(std::move(f)) {}
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override {
      if (pEvent->type() == QEvent::FocusOut) {
        m_commit();
      }
      return QObject::eventFilter(pWatched, pEvent);
    }
    std::function<void()> m_commit;
  };
  pEdit->installEventFilter(new CFocusOut(pEdit, commit));
}

void OrderTabsByLayout(QWidget* pPage) {
  std::vector<QWidget*> stops;
  std::vector<gb::RECT> rects;
  for (QWidget* p : pPage->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if ((p->focusPolicy() & Qt::TabFocus) == 0) {
      continue;
    }
    const QRect rc = p->geometry();
    stops.push_back(p);
    rects.push_back(gb::RECT{rc.left(), rc.top(), rc.left() + rc.width(), rc.top() + rc.height()});
  }
  const std::vector<int> order = gb::LayoutTabOrder(rects);
  for (std::size_t i = 1; i < order.size(); ++i) {
    QWidget::setTabOrder(stops[static_cast<std::size_t>(order[i - 1])],
                         stops[static_cast<std::size_t>(order[i])]);
  }
}

gb::COLORREF PickColor(gb::COLORREF crInitial, QWidget* pOwner) {
  const QColor initial(static_cast<int>(gb::RedOf(crInitial)),
                       static_cast<int>(gb::GreenOf(crInitial)),
                       static_cast<int>(gb::BlueOf(crInitial)));
  QWidget* pPanel = pOwner ? pOwner->window() : nullptr;
  QColorDialog dialog(initial, pPanel);
  dialog.setObjectName(QStringLiteral("ColorChooser"));
  dialog.setWindowModality(Qt::WindowModal);
  if (pPanel) {
    // Over the panel, not over the test window (which the wall shows).
    dialog.adjustSize();
    const QRect rcPanel = pPanel->frameGeometry();
    const QScreen* pScreen = pPanel->screen();
    const QRect rcWork = pScreen ? pScreen->availableGeometry() : rcPanel;
    // The chooser's frame is taken as thick as the panel's.
    const QSize frame = pPanel->frameGeometry().size() - pPanel->size();
    const gb::POINT pt =
        gb::PlaceOverPanel(gb::RECT{rcPanel.left(), rcPanel.top(), rcPanel.left() + rcPanel.width(),
                                    rcPanel.top() + rcPanel.height()},
                           dialog.width() + frame.width(), dialog.height() + frame.height(),
                           gb::RECT{rcWork.left(), rcWork.top(), rcWork.left() + rcWork.width(),
                                    rcWork.top() + rcWork.height()});
    dialog.move(pt.x, pt.y);
  }
  if (dialog.exec() != QDialog::Accepted) {
    return crInitial;
  }
  const QColor c = dialog.selectedColor();
  return gb::MakeRgb(static_cast<unsigned>(c.red()), static_cast<unsigned>(c.green()),
                     static_cast<unsigned>(c.blue()));
}

void ChooseSwatchColor(QWidget* pPage, gb::COLORREF& crSetting, CColorSwatch* pSwatch) {
  crSetting = PickColor(crSetting, pPage);
  if (pSwatch) {
    pSwatch->SetColor(crSetting);
  }
}

void CDialogCanvas::Place(QWidget* pControl, int nId, ControlPlace rc) const {
  if (nId != 0) {
    pControl->setObjectName(QString::number(nId));
  }
  pControl->setGeometry(DluRect(rc.x, rc.y, rc.cx, rc.cy, gb::DialogBaseUnits{m_nCx, m_nCy}));
}

QLabel* CDialogCanvas::Static(const char* szText, ControlPlace rc) {
  auto* pLabel = new QLabel(m_pPage);
  if (*szText != '\0') {
    SetUiText(pLabel, szText);
  }
  pLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Place(pLabel, 0, rc);
  return pLabel;
}

QLineEdit* CDialogCanvas::Edit(int nId, EditStyle style, ControlPlace rc) {
  auto* pEdit = new QLineEdit(m_pPage);
  pEdit->setReadOnly(style == EditStyle::kReadOnly);
  if (style == EditStyle::kDigitsOnly) {
    pEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), pEdit));
  }
  pEdit->setTextMargins(0, 0, 0, 0);
  Place(pEdit, nId, rc);
  return pEdit;
}

CUpDown* CDialogCanvas::UpDown(int nId, QLineEdit* pBuddy, ControlPlace rc) {
  auto* pUpDown = new CUpDown(m_pPage, pBuddy);
  Place(pUpDown, nId, rc);
  if (pBuddy) {
    // Aligned to the buddy's right edge, which it narrows, as the platform's
    // up-down control does.
    const QRect g = pBuddy->geometry();
    const int nWidth = pUpDown->width();
    pBuddy->setGeometry(g.x(), g.y(), std::max(1, g.width() - nWidth), g.height());
    pUpDown->setGeometry(g.x() + g.width() - nWidth, g.y(), nWidth, g.height());
  }
  return pUpDown;
}

CColorSwatch* CDialogCanvas::Swatch(int nId, ControlPlace rc) {
  auto* pSwatch = new CColorSwatch(m_pPage);
  Place(pSwatch, nId, rc);
  return pSwatch;
}

QAbstractButton* CDialogCanvas::CheckBox(int nId, const char* szText, ControlPlace rc) {
  auto* pBox = new QCheckBox(m_pPage);
  SetUiText(pBox, szText);
  Place(pBox, nId, rc);
  return pBox;
}

QAbstractButton* CDialogCanvas::Radio(int nId, const char* szText, ControlPlace rc) {
  auto* pRadio = new QRadioButton(m_pPage);
  SetUiText(pRadio, szText);
  Place(pRadio, nId, rc);
  return pRadio;
}

QAbstractButton* CDialogCanvas::Button(int nId, const char* szText, ControlPlace rc) {
  auto* pButton = new QPushButton(m_pPage);
  SetUiText(pButton, szText);
  pButton->setAutoDefault(false);
  Place(pButton, nId, rc);
  return pButton;
}
