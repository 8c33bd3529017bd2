/*
 * Ties the About box's class to its dialog resource, IDD_DLG_ABOUT.
 */
#include "win32/app/dlg_about.h"

#include "win32/res/resource.h"

namespace gbw {

CDlgAbout::CDlgAbout(CWnd* pParent) noexcept : CDialog(IDD_DLG_ABOUT, pParent) {}

} // namespace gbw
