// The About box names the program's version, the one of the project's
// version number, in both languages.

#include <gtest/gtest.h>

#include <QIcon>
#include <QLabel>
#include <QString>

#include "core/app/version.h"
#include "qt/app/dlg_about.h"

namespace {

TEST(AboutBoxTest, ShowsTheProjectVersion) {
  CDlgAbout dlg(nullptr, QIcon());
  const auto* pText = dlg.findChild<QLabel*>(QStringLiteral("AboutText"));
  ASSERT_NE(pText, nullptr);
  const QString text = pText->text();
  EXPECT_TRUE(text.contains(QStringLiteral(" v" GLOWBENCH_VERSION "\n"))) << text.toStdString();
  // The version comes from the build: major.minor.patch.
  EXPECT_EQ(QString::fromLatin1(GLOWBENCH_VERSION).count(QLatin1Char('.')), 2);
  EXPECT_FALSE(text.contains(QStringLiteral("v1.0\n"))) << text.toStdString();
}

} // namespace
