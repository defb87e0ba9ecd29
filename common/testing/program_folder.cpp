/*
 * Fills a temporary folder with the source data, then points the process-wide program directory at
 * it and installs the language texts. That order matters: the files must be in place before
 * useLanguage() writes to Config.ini and installs the texts. The destructor resets the language
 * state first and puts back the directory saved by the constructor last.
 */
#include "common/testing/program_folder.h"

#include "platform/paths.h"
#include "uibase/helpers.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace qor::testing
{

ProgramFolder::ProgramFolder(int languageId) : m_realProgramDir(qor::programDir())
{
    // After a failure here the program directory is not switched, and the destructor puts back the
    // same value.
    if (!m_dir.isValid() || !QDir(m_dir.path()).mkpath(QStringLiteral("bin/Robot"))) {
        ADD_FAILURE() << "no temporary program folder";
        return;
    }
    const QDir source(QStringLiteral(QOR_SOURCE_DATA_DIR "/Robot"));
    QDirIterator it(source.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString to = path(QStringLiteral("Robot/") + source.relativeFilePath(from));
        QDir().mkpath(QFileInfo(to).path());
        if (!QFile::copy(from, to)) ADD_FAILURE() << "cannot copy " << from.toStdString();
        // QFile::copy carries permissions over, so a read-only source tree would leave a
        // Config.ini that useLanguage() cannot write.
        QFile::setPermissions(to, QFile::permissions(to) | QFile::WriteOwner);
    }
    if (!QFile::link(m_realProgramDir + QStringLiteral("/libQORLChs.so"),
                     path(QStringLiteral("libQORLChs.so"))))
        ADD_FAILURE() << "cannot link the resource library";
    qor::setProgramDirForTesting(path());
    useLanguage(languageId);
}

ProgramFolder::~ProgramFolder()
{
    ReleaseLanguageMangr();
    qor::installQtTexts(qor::kLanguageEnglish);
    language_init(nullptr);
    g_hLanguageResource = nullptr;
    qor::setProgramDirForTesting(m_realProgramDir);
}

QString ProgramFolder::path(const QString& relative) const
{
    const QString root = m_dir.filePath(QStringLiteral("bin"));
    return relative.isEmpty() ? root : root + QLatin1Char('/') + relative;
}

QString ProgramFolder::scratchPath(const QString& relative) const
{
    return m_dir.filePath(relative);
}

void ProgramFolder::useLanguage(int languageId)
{
    m_languageId = languageId;
    WriteIniInt(QStringLiteral("Config"), QStringLiteral("Language"), languageId,
                path(QStringLiteral("Robot/Config.ini")));
    InitLanguageStrings(languageId);
}

} // namespace qor::testing
