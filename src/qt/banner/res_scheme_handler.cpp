#include "qt/banner/res_scheme_handler.h"

#include <optional>
#include <string_view>

#include <QBuffer>
#include <QFile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

#include "core/banner/banner_address.h"

namespace {

// Where the shell keeps the resource files of the core's table.
constexpr const char* kResourceDir = ":/banner/";

} // namespace

CResSchemeHandler::CResSchemeHandler(QString exePath, QObject* pParent)
    : QWebEngineUrlSchemeHandler(pParent), m_exePath(exePath.toUtf8()) {}

void CResSchemeHandler::RegisterScheme() {
  // Path syntax: the part after "res://" is kept as written, so a full path
  // (which starts with '/') survives. Local: web pages cannot reach it.
  QWebEngineUrlScheme scheme(kScheme);
  scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
  scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalScheme |
                  QWebEngineUrlScheme::LocalAccessAllowed);
  QWebEngineUrlScheme::registerScheme(scheme);
}

void CResSchemeHandler::requestStarted(QWebEngineUrlRequestJob* pJob) {
  if (pJob->requestMethod() != "GET") {
    pJob->fail(QWebEngineUrlRequestJob::RequestDenied);
    return;
  }
  const QByteArray address = pJob->requestUrl().toEncoded();
  const std::optional<gb::CBannerResource> res =
      gb::ResolveResAddress(std::string_view(address.constData(), address.size()),
                            std::string_view(m_exePath.constData(), m_exePath.size()));
  if (!res) {
    pJob->fail(QWebEngineUrlRequestJob::UrlNotFound);
    return;
  }
  QFile file(QString::fromLatin1(kResourceDir) +
             QString::fromLatin1(res->file.data(), static_cast<qsizetype>(res->file.size())));
  if (!file.open(QIODevice::ReadOnly)) {
    pJob->fail(QWebEngineUrlRequestJob::UrlNotFound);
    return;
  }
  auto* pBuffer = new QBuffer(pJob); // the job owns the reply's device
  pBuffer->setData(file.readAll());
  pJob->reply(QByteArray(res->mimeType.data(), static_cast<qsizetype>(res->mimeType.size())),
              pBuffer);
}
