/*
 * Stores raw bytes on the system clipboard and reads them back under a MIME type derived from a
 * format name.
 */
#include "uibase/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace qor
{

QString clipboardMimeType(const QString& formatName)
{
    return QStringLiteral("application/x-qor-") + formatName.toLower();
}

bool setClipboardData(const QString& formatName, const QByteArray& bytes)
{
    // The cast fails both without an application and with a plain QCoreApplication, which has no
    // clipboard.
    if (formatName.isEmpty() || !qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
    auto* data = new QMimeData; // the clipboard owns it
    data->setData(clipboardMimeType(formatName), bytes);
    QGuiApplication::clipboard()->setMimeData(data);
    return true;
}

std::optional<QByteArray> getClipboardData(const QString& formatName)
{
    if (formatName.isEmpty() || !qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return {};
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    const QString type = clipboardMimeType(formatName);
    // Checked first because data() returns an empty array for a missing format too, which would
    // look like stored empty data.
    if (!data || !data->hasFormat(type)) return {};
    return data->data(type);
}

} // namespace qor
