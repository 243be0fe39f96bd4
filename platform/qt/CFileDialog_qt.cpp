#include "CFileDialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>

#include "CWinApp.h"
#include "LocalText.h"

namespace {

bool IsWildcard(const QString& name)
{
    return name.contains(u'*') || name.contains(u'?');
}

// A ';'-separated pattern list in Qt's form. "*.*" becomes "*": it is meant
// to match every name, also one without a dot.
QStringList QtPatterns(const QString& patterns)
{
    QStringList result;
    for (const QString& pattern : patterns.split(u';', Qt::SkipEmptyParts))
        result << (pattern == u"*.*" ? QStringLiteral("*") : pattern);
    return result;
}

// Qt reads a filter's patterns from the trailing parentheses, separated by
// spaces; with HideNameFilterDetails the combo shows the description before
// them (runs of spaces in it collapsed to one).
QStringList QtNameFilters(const QString& filter)
{
    QStringList result;
    const QStringList fields = filter.split(u'|');
    for (qsizetype i = 0; i + 1 < fields.size() && !fields[i].isEmpty(); i += 2)
        result << fields[i] + QStringLiteral(" (") + QtPatterns(fields[i + 1]).join(u' ') + u')';
    return result;
}

// Qt's dialog only copies a wildcard into the name box; here, as in Windows'
// open-file dialog, a wildcard there filters the list and the dialog stays open.
class OpenFileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    void accept() override
    {
        const QStringList files = selectedFiles();
        if (files.size() == 1 && IsWildcard(QFileInfo(files.front()).fileName()))
            ShowOnly(QFileInfo(files.front()).fileName());
        else
            QFileDialog::accept();
    }

    void ShowOnly(const QString& patterns)
    {
        if (auto* model = findChild<QFileSystemModel*>())
            model->setNameFilters(QtPatterns(patterns));
    }
};

QWidget* OwnerOf(CWnd* parent)
{
    if (parent == nullptr && AfxGetApp() != nullptr)
        parent = AfxGetApp()->m_pMainWnd;
    return parent != nullptr && parent->GetSafeHwnd() != nullptr ? parent->GetSafeHwnd()->window()
                                                                 : nullptr;
}

}  // namespace

struct CFileDialog::Options {
    CString initialName;
    DWORD flags;
    QString filter;
    CWnd* parent;
};

CFileDialog::CFileDialog(BOOL, LPCTSTR, LPCTSTR fileName, DWORD flags, LPCTSTR filter, CWnd* parent)
    : m_pOptions(std::make_unique<Options>(Options{fileName, flags, FromLocal(filter), parent})),
      m_strPathName(fileName)
{
}

CFileDialog::~CFileDialog() = default;

int CFileDialog::DoModal()
{
    const Options& options = *m_pOptions;
    const QString initialName = FromLocal(options.initialName);
    OpenFileDialog dialog(OwnerOf(options.parent));
    // Qt's own dialog, so that filters and results are the same on every desktop.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // The open form takes existing files only, as OFN_FILEMUSTEXIST asks.
    dialog.setFileMode((options.flags & OFN_ALLOWMULTISELECT) ? QFileDialog::ExistingFiles
                                                              : QFileDialog::ExistingFile);
    // Patterns match regardless of case, as on Windows.
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    dialog.setNameFilters(QtNameFilters(options.filter));
    dialog.selectFile(initialName);
    if (IsWildcard(QFileInfo(initialName).fileName()))
        dialog.ShowOnly(QFileInfo(initialName).fileName());

    if (dialog.exec() != QDialog::Accepted) {
        m_strPathName = options.initialName;
        return IDCANCEL;
    }
    const QStringList files = dialog.selectedFiles();
    const QString path =
        files.size() == 1 ? files.front() : QFileInfo(files.front()).absolutePath();
    m_strPathName = ToLocal(path);
    return IDOK;
}

CString CFileDialog::GetPathName() const
{
    return m_strPathName;
}
