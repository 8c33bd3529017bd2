#pragma once

// The res: scheme of the banner panes: "res://<file>/<type>/<name>" served
// from the program's own compiled-in resources. Only addresses that name the
// running program are answered (see ResolveResAddress); anything else is
// refused, and no address ever reaches a file on the disk.

#include <QByteArray>
#include <QString>
#include <QWebEngineUrlSchemeHandler>

class CResSchemeHandler : public QWebEngineUrlSchemeHandler {
  Q_OBJECT
public:
  static constexpr const char* kScheme = "res";

  // exePath: the running program's full path, as the first navigation names it.
  explicit CResSchemeHandler(QString exePath, QObject* pParent = nullptr);

  // Registers the scheme with the engine; before QApplication exists.
  static void RegisterScheme();

  void requestStarted(QWebEngineUrlRequestJob* pJob) override;

private:
  QByteArray m_exePath;
};
