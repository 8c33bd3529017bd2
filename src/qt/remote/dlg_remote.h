#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "core/remote/remote_settings.h"

class CRemoteControl;

// "远程控制": on/off, the port, loopback only, the address to type and its
// QR code (token included) and "新令牌". Not modal: the panel and the test
// window stay usable while it is open. Every change applies at once.
class CDlgRemote : public QDialog {
  Q_OBJECT
public:
  CDlgRemote(gb::CRemoteSettings& settings, CRemoteControl& remote, QWidget* pParent);

  // Shows a message under the controls (a failure to start, a token replaced).
  void SetNotice(const QString& strNotice);
  // Shows the texts in the language shown now.
  void Retranslate();

private:
  void OnChanged();
  void Refresh();

  gb::CRemoteSettings& m_settings;
  CRemoteControl& m_remote;
  QCheckBox m_chkEnabled;
  QSpinBox m_spinPort;
  QCheckBox m_chkLoopback;
  QLineEdit m_editAddress;
  QLabel m_lblQr;
  QLabel m_lblNotice;
  QLabel m_lblOsc; // the OSC server's port, counts and an example
  QPushButton m_btnNewToken;
  QPushButton m_btnClose;
};
