#include "app/orvel_robot_doc.h"

#include "app/close_sequence.h"
#include "app/orvel_robot_view.h"
#include "app/side_folder.h"
#include "app/working_folders.h"
#include "robotaction/action_document.h"
#include "uibase/language.h"
#include "uibase/message_box.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <limits>

QString COrvelRobotDoc::GetTitle() const
{
    return m_path.isEmpty() ? QStringLiteral("Project") : QFileInfo(m_path).fileName();
}

bool COrvelRobotDoc::OnNewDocument()
{
    if (!m_view) {
        m_path.clear();
        return true;
    }
    if (!MayDiscardAction(m_view->action(), m_save)) return false;
    m_view->RecreateRobotAction();
    if (IRobotAction* action = m_view->action()) action->Reset();
    m_path.clear();
    return true;
}

bool COrvelRobotDoc::readDocument(const QString& path, qor::actiondoc::Parts* parts)
{
    QFile f(path);
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly)) return false;
    if (f.size() > std::numeric_limits<int32_t>::max()) return false;
    const QByteArray all = f.readAll();
    if (f.error() != QFileDevice::NoError || all.size() != f.size()) return false;
    return qor::actiondoc::check(all.constData(), all.size(), parts) == qor::actiondoc::ReadError::None;
}

COrvelRobotDoc::OpenResult COrvelRobotDoc::OnOpenDocument(const QString& path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (!m_view) {
        if (!QFileInfo(absolute).isFile()) return OpenResult::Failed;
        m_path = absolute;
        return OpenResult::Opened;
    }
    // The whole file is checked before anything of the open action goes; the component takes
    // the checked parts without checking them again.
    qor::actiondoc::Parts parts;
    if (!readDocument(absolute, &parts)) return OpenResult::Failed;
    if (m_view->action()) {
        bool saved = false;
        const auto save = [&] { return saved = m_save && m_save(); };
        if (!MayDiscardAction(m_view->action(), save)) return OpenResult::Refused;
        // A save on the way may have written this very file: read what is there now.
        if (saved && !readDocument(absolute, &parts)) return OpenResult::Failed;
    }
    m_view->RecreateRobotAction();
    IRobotAction* action = m_view->action();
    if (!action) {
        // Nothing to load into.
        m_path = absolute;
        return OpenResult::Opened;
    }
    action->Reset();
    if (!action->SetDocumentParts(parts.chart.constData(), int(parts.chart.size()), parts.events.constData(),
                                  int(parts.events.size()))) {
        // The old action is gone: a later Save must not write this empty one over its file.
        m_path.clear();
        return OpenResult::Failed;
    }
    const QString side = SideFolderOf(absolute);
    if (!side.isEmpty()) qor::copyFolderTree(side, COrvelRobotView::musicFolder());
    m_path = absolute;
    return OpenResult::Opened;
}

bool COrvelRobotDoc::OnSaveDocument(const QString& path)
{
    if (!m_view || !m_view->action()) return false;
    // The bytes first: nothing is touched when the component gives none.
    const QByteArray bytes = m_view->documentBytes();
    if (bytes.isEmpty()) return false;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QSaveFile f(absolute);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) return false;
    const QString side = SideFolderOf(absolute);
    if (!side.isEmpty() && qor::copyFolderTree(COrvelRobotView::musicFolder(), side) != 0) {
        qor::AfxMessageBox(language_loadstringa("IDS_STRING_SIDEFOLDER_COPY_FAILED") + QStringLiteral("\n") +
                               QDir::toNativeSeparators(side),
                           MB_OK | MB_ICONWARNING);
    }
    // What was written is now the saved state of the action.
    m_view->action()->SetData(bytes.constData(), int(bytes.size()));
    m_path = absolute;
    return true;
}
