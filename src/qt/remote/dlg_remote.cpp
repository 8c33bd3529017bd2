#include "qt/remote/dlg_remote.h"

#include <QFormLayout>
#include <QLabel>
#include <QHBoxLayout>
#include <QImage>
#include <QPixmap>
#include <QVBoxLayout>

#include <qrcodegen.hpp>

#include "qt/app/ui_language.h"
#include "qt/remote/remote_control.h"

namespace {

// The QR code of text: every module kPx by kPx pixels, with the quiet zone
// of four modules the standard asks for.
QPixmap QrPixmap(const QString& text) {
  constexpr int kPx = 4;
  constexpr int kQuiet = 4;
  const qrcodegen::QrCode qr =
      qrcodegen::QrCode::encodeText(text.toUtf8().constData(), qrcodegen::QrCode::Ecc::MEDIUM);
  const int nSide = (qr.getSize() + 2 * kQuiet) * kPx;
  QImage image(nSide, nSide, QImage::Format_RGB32);
  image.fill(Qt::white);
  for (int y = 0; y < qr.getSize(); ++y) {
    for (int x = 0; x < qr.getSize(); ++x) {
      if (!qr.getModule(x, y)) {
        continue;
      }
      for (int dy = 0; dy < kPx; ++dy) {
        for (int dx = 0; dx < kPx; ++dx) {
          image.setPixel((x + kQuiet) * kPx + dx, (y + kQuiet) * kPx + dy, 0xFF000000u);
        }
      }
    }
  }
  return QPixmap::fromImage(image);
}

} // namespace

CDlgRemote::CDlgRemote(gb::CRemoteSettings& settings, CRemoteControl& remote, QWidget* pParent)
    : QDialog(pParent), m_settings(settings), m_remote(remote) {
  setObjectName(QStringLiteral("170"));
  setWindowTitle(UiString("远程控制"));
  m_chkEnabled.setObjectName(QStringLiteral("2310"));
  SetUiText(&m_chkEnabled, "启用远程控制");
  m_spinPort.setObjectName(QStringLiteral("2311"));
  m_spinPort.setRange(1024, 65535);
  m_chkLoopback.setObjectName(QStringLiteral("2312"));
  SetUiText(&m_chkLoopback, "只在本机回环地址上监听（127.0.0.1）");
  m_editAddress.setObjectName(QStringLiteral("2313"));
  m_editAddress.setReadOnly(true);
  m_editAddress.setMinimumWidth(340);
  m_lblQr.setObjectName(QStringLiteral("2314"));
  m_lblQr.setAlignment(Qt::AlignCenter);
  m_lblNotice.setObjectName(QStringLiteral("2315"));
  m_lblNotice.setWordWrap(true);
  m_lblOsc.setObjectName(QStringLiteral("2318"));
  m_lblOsc.setTextInteractionFlags(Qt::TextSelectableByMouse);
  m_btnNewToken.setObjectName(QStringLiteral("2316"));
  SetUiText(&m_btnNewToken, "新令牌");
  m_btnClose.setObjectName(QStringLiteral("1"));
  SetUiText(&m_btnClose, "关闭");
  m_btnClose.setDefault(true);
  m_btnNewToken.setAutoDefault(false);

  auto* pForm = new QFormLayout;
  pForm->addRow(&m_chkEnabled);
  auto* pPortLabel = new QLabel(this);
  SetUiText(pPortLabel, "端口：");
  pForm->addRow(pPortLabel, &m_spinPort);
  pForm->addRow(&m_chkLoopback);
  auto* pAddressLabel = new QLabel(this);
  SetUiText(pAddressLabel, "地址：");
  pForm->addRow(pAddressLabel, &m_editAddress);
  auto* pButtons = new QHBoxLayout;
  pButtons->addWidget(&m_btnNewToken);
  pButtons->addStretch();
  pButtons->addWidget(&m_btnClose);
  auto* pLayout = new QVBoxLayout(this);
  pLayout->addLayout(pForm);
  pLayout->addWidget(&m_lblQr);
  pLayout->addWidget(&m_lblNotice);
  pLayout->addWidget(&m_lblOsc);
  pLayout->addLayout(pButtons);

  m_chkEnabled.setChecked(m_settings.m_bEnabled != 0);
  m_spinPort.setValue(m_settings.m_nPort);
  m_chkLoopback.setChecked(m_settings.m_bLoopbackOnly != 0);

  connect(&m_chkEnabled, &QCheckBox::clicked, this, &CDlgRemote::OnChanged);
  connect(&m_chkLoopback, &QCheckBox::clicked, this, &CDlgRemote::OnChanged);
  connect(&m_spinPort, &QSpinBox::editingFinished, this, [this] {
    if (m_spinPort.value() != m_settings.m_nPort) {
      OnChanged();
    }
  });
  connect(&m_btnNewToken, &QPushButton::clicked, this, [this] { SetNotice(m_remote.NewToken()); });
  connect(&m_btnClose, &QPushButton::clicked, this, &QDialog::close);
  connect(&m_remote, &CRemoteControl::Changed, this, &CDlgRemote::Refresh);
  Refresh();
  m_chkEnabled.setFocus();
}

void CDlgRemote::Retranslate() {
  setWindowTitle(UiString("远程控制"));
  RetranslateWidgets(this);
  Refresh();
}

void CDlgRemote::OnChanged() {
  m_settings.m_bEnabled = m_chkEnabled.isChecked() ? 1 : 0;
  m_settings.m_nPort = m_spinPort.value();
  m_settings.m_bLoopbackOnly = m_chkLoopback.isChecked() ? 1 : 0;
  SetNotice(m_remote.Apply());
  Refresh();
}

void CDlgRemote::SetNotice(const QString& strNotice) {
  m_lblNotice.setText(strNotice);
}

void CDlgRemote::Refresh() {
  m_chkEnabled.setChecked(m_settings.m_bEnabled != 0);
  const QString strAddress = m_remote.Address();
  m_editAddress.setText(strAddress.isEmpty() ? UiString("（未启用）") : strAddress);
  m_editAddress.setCursorPosition(0); // the address's start in view
  m_btnNewToken.setEnabled(!strAddress.isEmpty() || m_remote.IsOscRunning());
  m_lblOsc.setText(m_remote.OscStatus());
  if (strAddress.isEmpty()) {
    m_lblQr.clear();
    m_lblQr.setFixedSize(0, 0);
  } else {
    const QPixmap qr = QrPixmap(strAddress);
    m_lblQr.setFixedSize(qr.size());
    m_lblQr.setPixmap(qr);
  }
  adjustSize();
}
