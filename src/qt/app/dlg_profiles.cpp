/*
 * Runs the modal boxes that name, save, rename, delete, import and export wall profiles, leaving
 * the file work to gb's profile functions. Every box goes through hooks.place before exec(), since
 * exec() returns only once the box is closed. Command results go to TellProfileResult, which
 * decides whether there is anything to show. In CDlgProfiles the current list row is the only
 * record of the chosen profile: handlers read it through Selected(), and those that may change the
 * folder end with Refill(), which reads the folder again.
 */
#include "qt/app/dlg_profiles.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "core/settings/led_settings.h"
#include "core/ui/ui_text.h"
#include "qt/app/ui_language.h"

namespace {

[[nodiscard]] QString Format(const char* szChinese, const std::string& strName) {
  return QString::fromStdString(gb::UiFormat(CurrentUiLanguage(), szChinese, strName.c_str()));
}

[[nodiscard]] bool Confirm(QWidget* pParent, const CProfileHooks& hooks, const char* szTitle,
                           const QString& strText) {
  QMessageBox box(QMessageBox::Question, UiString(szTitle), strText,
                  QMessageBox::Yes | QMessageBox::No, pParent);
  box.setObjectName(QStringLiteral("ProfileConfirm"));
  box.button(QMessageBox::Yes)->setText(UiString("确定"));
  box.button(QMessageBox::No)->setText(UiString("取消"));
  // Enter pressed straight away answers No, and so do Esc and the close box, because No is the
  // box's only refusing button. Nothing is replaced or deleted without a deliberate Yes.
  box.setDefaultButton(QMessageBox::No);
  hooks.place(box);
  return box.exec() == QMessageBox::Yes;
}

} // namespace

// Cancelling and accepting an empty text look the same to the caller, and both end the command
// quietly. A text of blanks is not empty here; the callers pass it to gb::NormalizeProfileName to
// judge.
QString AskProfileName(QWidget* pParent, const CProfileHooks& hooks, const char* szTitle,
                       const QString& strInitial) {
  QInputDialog box(pParent);
  box.setObjectName(QStringLiteral("ProfileNameBox"));
  box.setWindowTitle(UiString(szTitle));
  box.setLabelText(UiString("方案名称："));
  box.setTextValue(strInitial);
  box.setOkButtonText(UiString("确定"));
  box.setCancelButtonText(UiString("取消"));
  hooks.place(box);
  if (box.exec() != QDialog::Accepted) {
    return {};
  }
  return box.textValue();
}

void TellProfileResult(QWidget* pParent, const CProfileHooks& hooks, gb::EProfileResult result,
                       const std::string& strName) {
  const char* szText = gb::ProfileResultText(result);
  // A null text opens no box, so callers hand over each result without testing it first.
  if (szText == nullptr) {
    return;
  }
  QMessageBox box(QMessageBox::Warning, UiString(gb::kProfileMenuText), Format(szText, strName),
                  QMessageBox::Ok, pParent);
  box.setObjectName(QStringLiteral("ProfileMessage"));
  box.button(QMessageBox::Ok)->setText(UiString("确定"));
  hooks.place(box);
  box.exec();
}

void SaveProfileAs(QWidget* pParent, const CProfileHooks& hooks, const gb::CLedSettings& settings) {
  const QString strTyped = AskProfileName(pParent, hooks, "保存为方案", QString());
  if (strTyped.isEmpty()) {
    return;
  }
  const std::string strName = gb::NormalizeProfileName(strTyped.toStdString());
  if (strName.empty()) {
    // The message quotes the text as typed, because the normalized name is empty and would show
    // the user nothing.
    TellProfileResult(pParent, hooks, gb::EProfileResult::kBadName, strTyped.toStdString());
    return;
  }
  // The folder is read at the moment of saving, so the question rests on the profiles there now.
  // It quotes the stored name, and answering No leaves before anything is written.
  for (const gb::CProfileEntry& entry : gb::ListProfiles(hooks.strFolder)) {
    if (gb::SameProfileName(entry.strName, strName) &&
        !Confirm(pParent, hooks, "保存为方案",
                 Format("已有名为“%s”的方案，要替换它吗？", entry.strName))) {
      return;
    }
  }
  TellProfileResult(pParent, hooks, gb::SaveProfile(hooks.strFolder, strName, settings), strName);
}

CDlgProfiles::CDlgProfiles(QWidget* pParent, CProfileHooks hooks)
    : QDialog(pParent), m_hooks(std::move(hooks)) {
  setObjectName(QStringLiteral("ProfilesBox"));
  setWindowTitle(UiString("管理方案"));
  m_list.setObjectName(QStringLiteral("ProfileList"));
  // One row for each button that acts on profiles; the order of the rows is their order in the box
  // from top to bottom.
  const struct {
    QPushButton* pButton;
    const char* szText;
    const char* szName;
    void (CDlgProfiles::*pfn)();
  } kButtons[] = {
      {&m_btnLoad, "加载", "ProfileLoad", &CDlgProfiles::OnLoad},
      {&m_btnRename, "重命名...", "ProfileRename", &CDlgProfiles::OnRename},
      {&m_btnDelete, "删除", "ProfileDelete", &CDlgProfiles::OnDelete},
      {&m_btnImport, "导入...", "ProfileImport", &CDlgProfiles::OnImport},
      {&m_btnExport, "导出...", "ProfileExport", &CDlgProfiles::OnExport},
  };
  auto* pButtons = new QVBoxLayout;
  for (const auto& b : kButtons) {
    b.pButton->setText(UiString(b.szText));
    b.pButton->setObjectName(QString::fromLatin1(b.szName));
    // Enter in the list already loads the row through itemActivated. An auto-default button could
    // be pressed by the same key as well, so none is left.
    b.pButton->setAutoDefault(false);
    connect(b.pButton, &QPushButton::clicked, this, b.pfn);
    pButtons->addWidget(b.pButton);
  }
  pButtons->addStretch(1);
  m_btnClose.setText(UiString("关闭"));
  m_btnClose.setObjectName(QStringLiteral("ProfileClose"));
  m_btnClose.setAutoDefault(false);
  connect(&m_btnClose, &QPushButton::clicked, this, &QDialog::accept);
  // The layout makes the buttons children of the dialog although they are members. Members are
  // destroyed before the QDialog base, so they have left its child list before it deletes its
  // children.
  pButtons->addWidget(&m_btnClose);
  auto* pLayout = new QHBoxLayout(this);
  pLayout->addWidget(&m_list, 1);
  pLayout->addLayout(pButtons);
  m_list.setMinimumWidth(220);
  connect(&m_list, &QListWidget::currentRowChanged, this, &CDlgProfiles::UpdateButtons);
  connect(&m_list, &QListWidget::itemActivated, this, &CDlgProfiles::OnLoad);
  Refill({});
}

// Rebuilds the list from the folder and selects strSelect. If no entry matches, the first row is
// taken; with no profiles there is no current row.
void CDlgProfiles::Refill(const std::string& strSelect) {
  // The buttons change once, at the end: a button with the focus that is
  // disabled for a moment would hand the focus on.
  const QSignalBlocker block(m_list);
  m_list.clear();
  for (const gb::CProfileEntry& entry : gb::ListProfiles(m_hooks.strFolder)) {
    m_list.addItem(QString::fromStdString(entry.strName));
    if (gb::SameProfileName(entry.strName, strSelect)) {
      m_list.setCurrentRow(m_list.count() - 1);
    }
  }
  if (m_list.currentRow() < 0 && m_list.count() > 0) {
    m_list.setCurrentRow(0);
  }
  // Called by hand, because the blocker keeps currentRowChanged from reaching UpdateButtons.
  UpdateButtons();
}

std::string CDlgProfiles::Selected() const {
  const QListWidgetItem* pItem = m_list.currentItem();
  return pItem != nullptr ? pItem->text().toStdString() : std::string();
}

void CDlgProfiles::UpdateButtons() {
  const bool bAny = m_list.currentItem() != nullptr;
  // These four act on the selected profile and need a row. Import is left out, so that a profile
  // can still be brought into an empty list.
  for (QPushButton* pButton : {&m_btnLoad, &m_btnRename, &m_btnDelete, &m_btnExport}) {
    pButton->setEnabled(bAny);
  }
}

// Reached from the Load button and from activating a row. The handler leaves the box open, so
// another profile can be tried next.
void CDlgProfiles::OnLoad() {
  const std::string strName = Selected();
  if (!strName.empty()) {
    TellProfileResult(this, m_hooks, m_hooks.load(strName), strName);
  }
}

void CDlgProfiles::OnRename() {
  const std::string strOld = Selected();
  if (strOld.empty()) {
    return;
  }
  const QString strTyped =
      AskProfileName(this, m_hooks, "重命名方案", QString::fromStdString(strOld));
  if (strTyped.isEmpty()) {
    return;
  }
  const std::string strNew = gb::NormalizeProfileName(strTyped.toStdString());
  const gb::EProfileResult result = gb::RenameProfile(m_hooks.strFolder, strOld, strNew);
  // The message names whichever name is at fault: the typed one if it is taken or normalizes to
  // nothing, otherwise the profile that was to be renamed.
  TellProfileResult(this, m_hooks, result,
                    result == gb::EProfileResult::kExists || strNew.empty() ? strTyped.toStdString()
                                                                            : strOld);
  // The selection follows the profile to its new name, or stays on the old one when the rename
  // failed.
  Refill(result == gb::EProfileResult::kDone ? strNew : strOld);
}

void CDlgProfiles::OnDelete() {
  const std::string strName = Selected();
  if (strName.empty() || !Confirm(this, m_hooks, "删除", Format("确定删除方案“%s”吗？", strName))) {
    return;
  }
  TellProfileResult(this, m_hooks, gb::DeleteProfile(m_hooks.strFolder, strName), strName);
  // Refilled after a failure too, so the list shows what the folder really holds.
  Refill({});
}

void CDlgProfiles::OnImport() {
  QFileDialog box(this, UiString("导入方案"), QString(), UiString("方案文件 (*.ini)"));
  box.setObjectName(QStringLiteral("ProfileFileBox"));
  // Qt's own dialog is an ordinary widget that hooks.place can position, unlike the desktop's
  // native one. The option is set before the other properties because it decides which dialog they
  // apply to.
  box.setOption(QFileDialog::DontUseNativeDialog);
  box.setAcceptMode(QFileDialog::AcceptOpen);
  box.setFileMode(QFileDialog::ExistingFile);
  m_hooks.place(box);
  if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty()) {
    return;
  }
  const std::string strPath = box.selectedFiles().front().toStdString();
  std::string strName;
  const gb::EProfileResult result = gb::ImportProfile(m_hooks.strFolder, strPath, strName);
  // The message names the chosen file. strName starts empty, and Refill then selects by whatever
  // ImportProfile has left in it.
  TellProfileResult(this, m_hooks, result, strPath);
  Refill(strName);
}

void CDlgProfiles::OnExport() {
  const std::string strName = Selected();
  if (strName.empty()) {
    return;
  }
  QFileDialog box(this, UiString("导出方案"), QString(), UiString("方案文件 (*.ini)"));
  box.setObjectName(QStringLiteral("ProfileFileBox"));
  box.setOption(QFileDialog::DontUseNativeDialog);
  // In save mode Qt itself asks before an existing file is accepted, so no Confirm is needed here.
  box.setAcceptMode(QFileDialog::AcceptSave);
  // A name typed without a suffix gets this one: "wall" comes back as "wall.ini".
  box.setDefaultSuffix(QStringLiteral("ini"));
  box.selectFile(QString::fromStdString(gb::ProfileFileStem(strName) + ".ini"));
  m_hooks.place(box);
  if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty()) {
    return;
  }
  TellProfileResult(
      this, m_hooks,
      gb::ExportProfile(m_hooks.strFolder, strName, box.selectedFiles().front().toStdString()),
      strName);
}
