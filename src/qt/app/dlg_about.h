#pragma once

#include <QDialog>
#include <QIcon>

// The About box: the icon, four lines about the program and its maker, and
// an OK button. Modal to the control panel only.
class CDlgAbout : public QDialog {
  Q_OBJECT
public:
  CDlgAbout(QWidget* pParent, const QIcon& icon);
};
