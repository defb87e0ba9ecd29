/*
 * Builds the app list as XML text, saves it, and removes entries from a saved list. Writing and
 * removing both end in documentText() and saveText(), so an edited file has the same form as a new
 * one. Removal works on the parsed document in memory and touches the disk only when an entry
 * matched.
 */
#include "robotlink/xmpp/installed_apps.h"

#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <tinyxml2.h>

namespace xmppapps
{

namespace
{

const char* const kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
const char* const kRoot = "APPLIST";
const char* const kEntry = "APPINFO";
const char* const kName = "APPNAME";
const char* const kSize = "APPSIZE";

// The declaration line, then the root element as the XML writer prints it.
std::string documentText(const tinyxml2::XMLElement* root)
{
    // Only the root is printed, so a declaration read from a loaded file is not written a second
    // time after the fixed one.
    tinyxml2::XMLPrinter printer;
    root->Accept(&printer);
    return std::string(kDeclaration) + printer.CStr();
}

bool saveText(const QString& path, const std::string& text)
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath())) return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    // Only commit() replaces the target file, so a short write, like the earlier returns, leaves
    // the old one in place.
    if (file.write(text.data(), qint64(text.size())) != qint64(text.size())) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace

QString installedAppListPath()
{
    return qor::programPath(QStringLiteral("actlib/InstalledApk.xml"));
}

std::string installedAppListText(const std::vector<InstalledApp>& apps)
{
    tinyxml2::XMLDocument doc;
    tinyxml2::XMLElement* root = doc.NewElement(kRoot);
    doc.InsertEndChild(root);
    for (const InstalledApp& app : apps) {
        tinyxml2::XMLElement* entry = root->InsertNewChildElement(kEntry);
        // The text is set raw; the printer escapes characters such as & and <.
        entry->InsertNewChildElement(kName)->SetText(app.name.toUtf8().constData());
        entry->InsertNewChildElement(kSize)->SetText(app.size);
    }
    return documentText(root);
}

bool writeInstalledAppList(const QString& path, const std::vector<InstalledApp>& apps)
{
    return saveText(path, installedAppListText(apps));
}

RemoveResult removeInstalledApp(const QString& path, const QString& name)
{
    tinyxml2::XMLDocument doc;
    if (doc.LoadFile(QFile::encodeName(path).constData()) != tinyxml2::XML_SUCCESS)
        return RemoveResult::NotLoaded;
    tinyxml2::XMLElement* root = doc.RootElement();
    // The std::string makes this a comparison of the characters; two char pointers would compare
    // addresses.
    if (!root || std::string(root->Name()) != kRoot) return RemoveResult::NotAList;
    const QByteArray wanted = name.toUtf8();
    bool removed = false;
    for (tinyxml2::XMLElement* entry = root->FirstChildElement(kEntry); entry;) {
        // The next entry is fetched first because DeleteChild() frees the current one together
        // with its links.
        tinyxml2::XMLElement* next = entry->NextSiblingElement(kEntry);
        const tinyxml2::XMLElement* entryName = entry->FirstChildElement(kName);
        // GetText() returns null for an empty element. An empty APPNAME thus matches an empty
        // name, while an entry without APPNAME never matches.
        const char* text = entryName ? entryName->GetText() : nullptr;
        if (entryName && QByteArray(text ? text : "") == wanted) {
            root->DeleteChild(entry);
            removed = true;
        }
        entry = next;
    }
    if (!removed) return RemoveResult::Unchanged;
    return saveText(path, documentText(root)) ? RemoveResult::Removed : RemoveResult::SaveFailed;
}

} // namespace xmppapps
