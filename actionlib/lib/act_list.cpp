/*
 * Keeps lists of ActItemData records as XML files. Each operation parses the whole file into a
 * TinyXML-2 tree and works on that tree; a change then writes the complete tree back through
 * serialise. The functions that take a path do the work, and the others pass them the current path
 * from CurrentActPaths. A change that fails before its last step returns without writing, so the
 * file keeps its old content.
 */
#include "actionlib/lib/act_list.h"

#include "actionlib/lib/act_update_mangr.h"
#include "platform/file_write.h"
#include "platform/xml_escape.h"

#include <QFile>
#include <QFileInfo>

#include <tinyxml2.h>

#include <cstdlib>
#include <cstring>

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

namespace
{

constexpr char kRoot[] = "ACTLIST";
constexpr char kItem[] = "ACTINFO";
constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

// ---- writing ----

void appendOpening(QByteArray& out, const XMLElement* e)
{
    out += '<';
    out += e->Name();
    for (const tinyxml2::XMLAttribute* a = e->FirstAttribute(); a; a = a->Next()) {
        out += ' ';
        out += a->Name();
        out += "=\"";
        // TinyXML-2 hands out attribute values with their entities already decoded, so they must
        // be escaped again here. Without this a name such as "A & B" would make the file
        // unreadable at the next load.
        const std::string value = qor::xmlEscaped(a->Value(), qor::kXmlAttributeValue);
        out.append(value.data(), qsizetype(value.size()));
        out += '"';
    }
}

// The declaration, then the root with one child per line, every line ended by CR LF.
QByteArray serialise(const XMLElement* root)
{
    QByteArray out(kDeclaration);
    appendOpening(out, root);
    out += ">\r\n";
    for (const tinyxml2::XMLNode* node = root->FirstChild(); node; node = node->NextSibling()) {
        const XMLElement* e = node->ToElement();
        // ToElement gives null for comments and text, so these take the other branch together with
        // elements that have children. Only a childless element can be closed with "/>" without
        // losing content.
        if (e && !e->FirstChild()) {
            appendOpening(out, e);
            out += "/>\r\n";
        } else {
            // Content the library does not write itself is kept as TinyXML-2 prints it.
            tinyxml2::XMLPrinter printer(nullptr, true);
            // With a null file the printer collects its output in memory, and compact mode adds no
            // line breaks, so the line end comes from here.
            node->Accept(&printer);
            out += printer.CStr();
            out += "\r\n";
        }
    }
    out += "</";
    out += root->Name();
    out += ">\r\n";
    return out;
}

QByteArray utf8(const QString& text)
{
    return text.toUtf8();
}

// Sets the eleven known attributes and leaves others on the element alone. SetAttribute copies the
// text, so the temporary byte arrays need to live only until each call returns.
void setAttributes(XMLElement* e, const ActItemData& item)
{
    e->SetAttribute("GUID", utf8(item.sGuid).constData());
    e->SetAttribute("ITEMID", QByteArray::number(item.nItemId).constData());
    e->SetAttribute("IMAGEURL", utf8(item.sImageUrl).constData());
    e->SetAttribute("VIDEOURL", utf8(item.sVideoUrl).constData());
    e->SetAttribute("ACTNAME", utf8(item.sName).constData());
    e->SetAttribute("ACTDESC", utf8(item.sDesc).constData());
    e->SetAttribute("PUBLISHTIME", utf8(item.sPublishTime).constData());
    e->SetAttribute("ACTSIZE", QByteArray::number(qint64(item.nSize)).constData());
    e->SetAttribute("DOWNLOADURL", utf8(item.sDownloadUrl).constData());
    e->SetAttribute("ACTTYPE", QByteArray::number(item.nType).constData());
    e->SetAttribute("ACTTIMELEN", QByteArray::number(item.nTimeLen).constData());
}

// ---- reading ----

QString text(const XMLElement* e, const char* name)
{
    const char* value = e->Attribute(name);
    return value ? QString::fromUtf8(value) : QString();
}

// The leading decimal number of the value, as a C conversion reads it; 0 when absent.
long long number(const XMLElement* e, const char* name)
{
    const char* value = e->Attribute(name);
    // For example "12abc" reads as 12 and "abc" as 0. The result is 64 bits wide so that ACTSIZE
    // fits; the narrower fields are cast by readItem.
    return value ? std::strtoll(value, nullptr, 10) : 0;
}

ActItemData readItem(const XMLElement* e)
{
    ActItemData item;
    // The constructor has just given the item a new GUID. The stored one must replace it, or a
    // later removal by GUID would not find this record.
    item.sGuid = text(e, "GUID");
    item.nItemId = uint32_t(number(e, "ITEMID"));
    item.sImageUrl = text(e, "IMAGEURL");
    item.sVideoUrl = text(e, "VIDEOURL");
    item.sName = text(e, "ACTNAME");
    item.sDesc = text(e, "ACTDESC");
    item.sPublishTime = text(e, "PUBLISHTIME");
    item.nSize = int64_t(number(e, "ACTSIZE"));
    item.sDownloadUrl = text(e, "DOWNLOADURL");
    item.nType = int32_t(number(e, "ACTTYPE"));
    item.nTimeLen = int32_t(number(e, "ACTTIMELEN"));
    return item;
}

bool load(const QString& path, XMLDocument& doc)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return false;
    // An empty file is a parse error in TinyXML-2, so it counts as not loaded, unlike a file that
    // holds only an empty root.
    return doc.Parse(bytes.constData(), size_t(bytes.size())) == tinyxml2::XML_SUCCESS;
}

XMLElement* listRoot(XMLDocument& doc)
{
    XMLElement* root = doc.RootElement();
    // The comparison is case-sensitive: a root named "actlist" is not accepted.
    return root && std::strcmp(root->Name(), kRoot) == 0 ? root : nullptr;
}

qmLib::qmCriticalSection& listLock()
{
    return g_actUpdateMangr.ListLock();
}

} // namespace

bool ReadActListFile(const QString& path, std::vector<ActItemData>& list)
{
    ActLockHolder hold(listLock());
    XMLDocument doc;
    if (!load(path, doc)) return false;
    // Items are appended to what the caller already has in the list; it is not cleared first.
    if (XMLElement* root = listRoot(doc))
        for (const XMLElement* e = root->FirstChildElement(kItem); e; e = e->NextSiblingElement(kItem))
            list.push_back(readItem(e));
    return true;
}

bool AddActListItem(const QString& path, const ActItemData& item)
{
    ActLockHolder hold(listLock());
    XMLDocument doc;
    // Only a missing file starts a new list. A file that exists but does not load ends the call,
    // so damaged content is not replaced by a list with one record.
    if (!QFileInfo::exists(path))
        doc.InsertEndChild(doc.NewElement(kRoot));
    else if (!load(path, doc))
        return false;
    XMLElement* root = listRoot(doc);
    if (!root) return false;
    XMLElement* e = doc.NewElement(kItem);
    setAttributes(e, item);
    // The record goes to the end without a search for its GUID, so adding the same item twice
    // gives two records.
    root->InsertEndChild(e);
    return qor::writeWholeFile(path, serialise(root));
}

bool RemoveActListItem(const QString& path, const ActItemData& item)
{
    ActLockHolder hold(listLock());
    XMLDocument doc;
    if (!load(path, doc)) return false;
    XMLElement* root = listRoot(doc);
    if (!root) return false;
    for (XMLElement* e = root->FirstChildElement(kItem); e; e = e->NextSiblingElement(kItem)) {
        if (text(e, "GUID").compare(item.sGuid, Qt::CaseInsensitive) != 0) continue;
        root->DeleteChild(e);
        // DeleteChild has freed e, so the loop must not step on from it. Returning here also
        // limits the removal to one record: of two with the same GUID, the second stays.
        return qor::writeWholeFile(path, serialise(root));
    }
    return false;
}

bool ReadActList(std::vector<ActItemData>& list)
{
    // CurrentActPaths takes and releases the list lock before ReadActListFile takes it again. The
    // temporary that holds the path lives until the call has returned.
    return ReadActListFile(CurrentActPaths().downloadedInfoPath, list);
}

bool AddDownloadedItem(const ActItemData& item)
{
    return AddActListItem(CurrentActPaths().downloadedInfoPath, item);
}

bool AddDownloadingItem(const ActItemData& item)
{
    return AddActListItem(CurrentActPaths().downloadingInfoPath, item);
}

bool RemoveDownloadedItem(const ActItemData& item)
{
    return RemoveActListItem(CurrentActPaths().downloadedInfoPath, item);
}

bool RemoveDownloadingItem(const ActItemData& item)
{
    return RemoveActListItem(CurrentActPaths().downloadingInfoPath, item);
}
