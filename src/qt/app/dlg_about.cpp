#include "qt/app/dlg_about.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>

#include "core/app/version.h"
#include "qt/app/dialog_layout.h"
#include "qt/app/ui_language.h"

namespace {
constexpr const char* kAboutText = GLOWBENCH_ABOUT_TEXT_QT;
} // namespace

CDlgAbout::CDlgAbout(QWidget* pParent, const QIcon& icon)
    : QDialog(pParent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("144"));
  setWindowTitle(UiString("关于"));
  setWindowModality(Qt::WindowModal);
  const QFont font = DialogFont(8);
  setFont(font);
  const gb::DialogBaseUnits base = MeasureBaseUnits(font);
  setFixedSize(DluRect(0, 0, 234, 57, base).size());

  auto* pIcon = new QLabel(this);
  const QRect rcIcon = DluRect(7, 7, 21, 20, base);
  pIcon->setGeometry(rcIcon);
  setWindowIcon(icon);
  pIcon->setPixmap(icon.pixmap(rcIcon.size().boundedTo(QSize(32, 32))));
  pIcon->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  auto* pText = new QLabel(UiString(kAboutText), this);
  pText->setObjectName(QStringLiteral("AboutText"));
  pText->setGeometry(DluRect(51, 9, 119, 33, base));
  pText->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  auto* pOk = new QPushButton(UiString("确定"), this);
  pOk->setObjectName(QStringLiteral("1"));
  pOk->setGeometry(DluRect(177, 7, 50, 14, base));
  pOk->setDefault(true);
  connect(pOk, &QPushButton::clicked, this, &QDialog::accept);
}
