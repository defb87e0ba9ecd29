#include "app/orvel_robot_doc.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

bool COrvelRobotDoc::OnNewDocument()
{
    m_path.clear();
    m_data.clear();
    return true;
}

bool COrvelRobotDoc::OnOpenDocument(const QString& path)
{
    QFile f(path);
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly)) return false;
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) return false;
    m_path = QFileInfo(path).absoluteFilePath();
    m_data = std::move(bytes);
    return true;
}

QString COrvelRobotDoc::GetTitle() const
{
    return m_path.isEmpty() ? QStringLiteral("Project") : QFileInfo(m_path).fileName();
}

bool COrvelRobotDoc::OnSaveDocument(const QString& path)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(m_data) != m_data.size() || !f.commit()) return false;
    m_path = QFileInfo(path).absoluteFilePath();
    return true;
}
