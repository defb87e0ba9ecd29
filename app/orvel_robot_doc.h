// The action document: the bytes of a ".qor" file and its name. The action-editing component
// that interprets the bytes joins it later; for now it keeps them as they were read.
#pragma once

#include <QByteArray>
#include <QString>

class COrvelRobotDoc
{
public:
    // An empty, untitled document ("Project").
    bool OnNewDocument();
    // Reads the whole file; false (document unchanged) when it cannot be read.
    bool OnOpenDocument(const QString& path);
    // Writes the bytes to path (whole, or the file keeps its old content) and takes path as the
    // document's name; false when it cannot be written.
    bool OnSaveDocument(const QString& path);

    QString GetPathName() const { return m_path; }
    // The file name, or "Project" for a new document.
    QString GetTitle() const;
    const QByteArray& data() const { return m_data; }

private:
    QString m_path;
    QByteArray m_data;
};
