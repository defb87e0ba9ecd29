/*
 * Writes a MIME type definition, an icon and a desktop entry under a data folder, so that the
 * desktop knows "*.qor" files and the program that opens them. RegisterFileAssociation builds the
 * contents in memory and hands them to writeIfChanged, whose results decide which database tool is
 * started. Values that hold a path go through desktopValue, the program path after its own
 * quoting. No state is kept between calls: a new run compares its contents with the files on disk.
 */
#include "app/file_association.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

namespace qor
{
namespace
{

// True when the file was (re)written.
bool writeIfChanged(const QString& path, const QByteArray& content)
{
    // False stands for equal content and also for a failed open or commit, so after a failure the
    // caller starts no tool.
    QFile current(path);
    if (current.open(QIODevice::ReadOnly) && current.readAll() == content) return false;
    current.close();
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile writes to a temporary file and replaces the target at commit, so a failed write
    // leaves the old file whole.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(content);
    return f.commit();
}

void startTool(const QString& tool, const QString& folder)
{
    const QString exe = QStandardPaths::findExecutable(tool);
    if (!exe.isEmpty()) QProcess::startDetached(exe, {folder});
}

// A string value of a desktop entry: backslashes doubled, line breaks and tabs escaped, so a
// path can never start a key of its own.
QString desktopValue(QString v)
{
    // Backslashes go first, as a later pass would double those that the other replacements add.
    v.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    v.replace(QLatin1String("\n"), QLatin1String("\\n"));
    v.replace(QLatin1String("\r"), QLatin1String("\\r"));
    v.replace(QLatin1String("\t"), QLatin1String("\\t"));
    return v;
}

} // namespace

QString userDataHome()
{
    const QString env = qEnvironmentVariable("XDG_DATA_HOME");
    if (!env.isEmpty() && QDir::isAbsolutePath(env)) return env;
    return QDir::homePath() + QStringLiteral("/.local/share");
}

QString desktopExecLine(const QString& programPath)
{
    // Inside the quotes '"', '`', '$' and '\' take a backslash; then the value's own escapes
    // apply (desktopValue), and '%' is written "%%".
    QString quoted;
    // For example, /a$b becomes /a\$b here, desktopValue doubles the backslash, and the result is
    // "/a\\$b" %f.
    for (QChar c : programPath) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    quoted = desktopValue(quoted);
    // This must come before " %f" is added, whose percent sign has to stay single.
    quoted.replace(QLatin1String("%"), QLatin1String("%%"));
    return QLatin1Char('"') + quoted + QStringLiteral("\" %f");
}

void RegisterFileAssociation(const QString& programPath, const QString& dataHome, const QByteArray& iconPng,
                             bool refreshDatabases)
{
    const QString iconPath =
        dataHome + QStringLiteral("/icons/hicolor/64x64/mimetypes/application-x-qorfile.png");
    const QByteArray mime =
        QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                          "  <mime-type type=\"application/x-qorfile\">\n"
                          "    <comment>QOR Files</comment>\n"
                          "    <icon name=\"application-x-qorfile\"/>\n"
                          "    <glob pattern=\"*.qor\"/>\n"
                          "  </mime-type>\n"
                          "</mime-info>\n");
    QString desktop = QStringLiteral("[Desktop Entry]\n"
                                     "Type=Application\n"
                                     "Name=ActionStudio\n"
                                     "Comment=OrvelRobot.Document\n");
    desktop += QStringLiteral("Exec=") + desktopExecLine(programPath) + QLatin1Char('\n');
    desktop += QStringLiteral("Icon=") + desktopValue(iconPath) + QLatin1Char('\n');
    desktop += QStringLiteral("MimeType=application/x-qorfile;\n"
                              "Terminal=false\n");

    const bool mimeChanged =
        writeIfChanged(dataHome + QStringLiteral("/mime/packages/actionstudio-qorfile.xml"), mime);
    // An empty image leaves the icon file as it is, and a changed icon alone starts neither tool.
    if (!iconPng.isEmpty()) writeIfChanged(iconPath, iconPng);
    const bool desktopChanged = writeIfChanged(
        dataHome + QStringLiteral("/applications/actionstudio-qorfile.desktop"), desktop.toUtf8());
    if (refreshDatabases && mimeChanged)
        startTool(QStringLiteral("update-mime-database"), dataHome + QStringLiteral("/mime"));
    if (refreshDatabases && desktopChanged)
        startTool(QStringLiteral("update-desktop-database"), dataHome + QStringLiteral("/applications"));
}

} // namespace qor
