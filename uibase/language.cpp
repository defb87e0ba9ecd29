/*
 * Loads the texts of one language from XML into a map and answers lookups through a single
 * process-wide manager. InitLanguageStrings drives the start: it loads the resource library,
 * switches Qt's own translation, then parses the file and swaps the new table into the manager.
 * Lookups go from language_loadstringa through the manager to the table's map. The mutex covers
 * only the manager's creation and deletion, so installing a table must not overlap with lookups on
 * other threads.
 */
#include "uibase/language.h"
#include "uibase/texts_locale.h"

#include "platform/paths.h"
#include "uibase/helpers.h"

#include <QFile>
#include <QCoreApplication>
#include <QLibrary>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

#include <tinyxml2.h>

#include <atomic>
#include <mutex>
#include <string_view>

namespace
{

// Guards the pointer, not the object: callers go on using the returned manager after the lock is
// gone, so a release must wait until they are done.
std::mutex g_mangrMutex;
CLanguageMangr* g_mangr = nullptr;
std::atomic<HINSTANCE> g_languageModule{nullptr};

// Character content of an element: its text and CDATA children, entities decoded.
QString elementText(const tinyxml2::XMLElement* e)
{
    QString text;
    // A comment or child element between two pieces of text is skipped and the pieces are joined.
    for (const tinyxml2::XMLNode* n = e->FirstChild(); n; n = n->NextSibling())
        if (const tinyxml2::XMLText* t = n->ToText()) text += QString::fromUtf8(t->Value());
    return text;
}

} // namespace

CLanguageStringTable::CLanguageStringTable(int languageId, const QString& xmlPath) : m_nLanguageId(languageId)
{
    Load(xmlPath);
}

CLanguageStringTable::~CLanguageStringTable() = default;

QString CLanguageStringTable::LanguageTag(int languageId)
{
    switch (languageId) {
    case 1:
        return QStringLiteral("CHS");
    case 2:
        return QStringLiteral("ENG");
    default:
        return QString();
    }
}

bool CLanguageStringTable::Load(const QString& path)
{
    m_texts.clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    return LoadFromBytes(f.readAll());
}

bool CLanguageStringTable::LoadFromBytes(const QByteArray& xml)
{
    // Cleared before parsing, so a failed load leaves an empty table instead of the former texts.
    m_texts.clear();
    // Whitespace is preserved so that spaces at the start or end of a text survive.
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    if (doc.Parse(xml.constData(), size_t(xml.size())) != tinyxml2::XML_SUCCESS) return false;
    const tinyxml2::XMLElement* root = doc.RootElement();
    if (!root || root->NextSiblingElement()) return false; // a document has exactly one document element
    if (std::string_view(root->Name()) != "ROOT") return true;
    const tinyxml2::XMLElement* list = root->FirstChildElement("STRINGLIST");
    if (!list) return true;
    const QByteArray tag = LanguageTag(m_nLanguageId).toLatin1();
    // For an id without a tag the XML has still been checked; the load succeeds and stores
    // nothing.
    if (tag.isEmpty()) return true;
    for (const tinyxml2::XMLElement* s = list->FirstChildElement("STRING"); s;
         s = s->NextSiblingElement("STRING")) {
        const char* name = s->Attribute("NAME");
        const tinyxml2::XMLElement* values = s->FirstChildElement("VALUES");
        if (!values) continue;
        // With duplicate names the last one wins. A STRING without a NAME is stored under the
        // empty name, and one without this language's element gets no entry, so its lookup is
        // empty.
        if (const tinyxml2::XMLElement* text = values->FirstChildElement(tag.constData()))
            m_texts[QString::fromUtf8(name ? name : "")] = elementText(text);
    }
    return true;
}

QString CLanguageStringTable::Lookup(const QString& name) const
{
    auto it = m_texts.find(name);
    return it == m_texts.end() ? QString() : it->second;
}

CLanguageMangr::~CLanguageMangr()
{
    delete m_pStringTable;
}

QString CLanguageMangr::GetText(const QString& name) const
{
    return m_pStringTable ? m_pStringTable->Lookup(name) : QString();
}

CLanguageMangr* GetLanguageMangr()
{
    std::lock_guard lk(g_mangrMutex);
    if (!g_mangr) g_mangr = new CLanguageMangr;
    return g_mangr;
}

void ReleaseLanguageMangr()
{
    std::lock_guard lk(g_mangrMutex);
    delete g_mangr;
    g_mangr = nullptr;
}

void language_init(HINSTANCE module)
{
    g_languageModule = module;
}

HINSTANCE language_module()
{
    return g_languageModule;
}

QString language_loadstringa(const char* name)
{
    if (!name) return QString();
    return GetLanguageMangr()->GetText(QString::fromUtf8(name));
}

HMENU language_loadmenu(UINT id)
{
    if (HMENU menu = qor::loadMenuFrom(language_module(), id)) return menu;
    // Also reached when the language module is null, because loadMenuFrom then finds nothing.
    return qor::loadMenu(id);
}

HINSTANCE g_hLanguageResource = nullptr;

void LoadLanguageResourceDll()
{
    using ModuleFn = HINSTANCE (*)();
    QLibrary library(qor::programPath(QStringLiteral("libQORLChs.so")));
    HINSTANCE module = nullptr;
    if (library.load()) // stays loaded for the life of the process
        if (auto fn = reinterpret_cast<ModuleFn>(library.resolve("QorResourceLibraryModule"))) module = fn();
    g_hLanguageResource = module;
    language_init(module);
}

void qor::installQtTexts(int languageId)
{
    static QPointer<QTranslator> installed;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    // Comes before the language check so that leaving Chinese removes its translation. The
    // QPointer turns null with the deletion, so the next call deletes a null pointer, which does
    // nothing.
    delete installed; // takes itself out of the application
    if (languageId != kLanguageChinese) return;
    auto* translator = new QTranslator(app);
    if (translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        app->installTranslator(translator);
        installed = translator;
    } else {
        delete translator;
    }
}

QLocale qor::textsLocale()
{
    const CLanguageStringTable* table = GetLanguageMangr()->m_pStringTable;
    // Follows the table that is installed, not a separately stored setting, so the locale matches
    // the texts in use.
    if (table && table->LanguageId() == kLanguageChinese) return QLocale(QLocale::Chinese, QLocale::China);
    return QLocale(QLocale::English);
}

void InitLanguageStrings(int languageId)
{
    LoadLanguageResourceDll();
    qor::installQtTexts(languageId);
    const QString path = GetFileNameFromExePath(QStringLiteral("Robot/strings.xml"));
    CLanguageMangr* manager = GetLanguageMangr();
    // The constructor reads and parses the whole file before the old table is touched. A file that
    // cannot be read still replaces the old table, with an empty one.
    auto* table = new CLanguageStringTable(languageId, path);
    delete manager->m_pStringTable;
    manager->m_pStringTable = table;
}
