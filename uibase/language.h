// Language texts by resource-style name ("IDS_STRING_CONNECT") and the language resource
// module.
//
// Rules:
// - CLanguageStringTable reads "Robot/strings.xml" once; afterwards it is read-only, so any
//   thread may look texts up.
// - The manager owns the installed table (its first member). The main program installs it at
//   start-up on the user-interface thread, before other threads look texts up, and releases
//   the manager at exit; GetLanguageMangr after a release makes a new, empty manager.
// - Every lookup of a name without a text answers an empty string.
#pragma once

#include "uibase/resources.h"
#include "uibase/uibase_export.h"

#include <QByteArray>
#include <QString>

#include <map>

class QOR_UIBASE_EXPORT CLanguageStringTable
{
public:
    // Stores the id and loads path; a file that cannot be read leaves the table empty.
    CLanguageStringTable(int languageId, const QString& xmlPath);
    ~CLanguageStringTable();
    CLanguageStringTable(const CLanguageStringTable&) = delete;
    CLanguageStringTable& operator=(const CLanguageStringTable&) = delete;

    // Replaces the texts with those of the file for this table's language. False only when the
    // file cannot be read or is not well-formed XML; missing elements just store nothing.
    bool Load(const QString& path);
    bool LoadFromBytes(const QByteArray& xml);
    // Exact, case-sensitive name; empty when unknown.
    QString Lookup(const QString& name) const;

    int LanguageId() const { return m_nLanguageId; }
    int Count() const { return int(m_texts.size()); }
    // The element that holds a language's text: "CHS" for 1, "ENG" for 2, empty otherwise.
    static QString LanguageTag(int languageId);

private:
    int m_nLanguageId;
    std::map<QString, QString> m_texts;
};

class QOR_UIBASE_EXPORT CLanguageMangr
{
public:
    CLanguageStringTable* m_pStringTable = nullptr; // first member: the installed table, owned

    CLanguageMangr() = default;
    ~CLanguageMangr();
    CLanguageMangr(const CLanguageMangr&) = delete;
    CLanguageMangr& operator=(const CLanguageMangr&) = delete;

    // Empty when no table is installed or the name has no text.
    QString GetText(const QString& name) const;
};

// The one manager of the process (made on first use).
QOR_UIBASE_EXPORT CLanguageMangr* GetLanguageMangr();
// Deletes the manager and its table.
QOR_UIBASE_EXPORT void ReleaseLanguageMangr();

// Makes module (the resource library) the source of language resources; null is allowed and
// leaves only the process search.
QOR_UIBASE_EXPORT void language_init(HINSTANCE module);
QOR_UIBASE_EXPORT HINSTANCE language_module();
// The text of a name in the chosen language; empty for a name without a text.
QOR_UIBASE_EXPORT QString language_loadstringa(const char* name);
// The language ids of the texts: "CHS" and "ENG" of "Robot/strings.xml".
namespace qor
{
inline constexpr int kLanguageChinese = 1;
inline constexpr int kLanguageEnglish = 2;
} // namespace qor

// The resource library's module, kept for the life of the process (null when it did not load).
extern QOR_UIBASE_EXPORT HINSTANCE g_hLanguageResource;

// Loads "libQORLChs.so" from the program folder, keeps its module in g_hLanguageResource and
// hands it to language_init (null when the library is missing: nothing is reported).
QOR_UIBASE_EXPORT void LoadLanguageResourceDll();

namespace qor
{
// Qt's own texts (the buttons of message boxes, the file dialogs) in languageId: Chinese loads
// Qt's Chinese translation, any other language leaves Qt's English. User-interface thread.
QOR_UIBASE_EXPORT void installQtTexts(int languageId);
} // namespace qor

// LoadLanguageResourceDll, installQtTexts, then a new table of "Robot/strings.xml" of the program folder for
// languageId replaces the language manager's table (the new one is complete before the old one
// goes). The start-up calls it once on the user-interface thread, before other threads read
// texts; tests call it again to change the language.
QOR_UIBASE_EXPORT void InitLanguageStrings(int languageId);

// Menu id of the language resource library (then the process search); the caller deletes it
// (DestroyMenu). Null when no module has it.
QOR_UIBASE_EXPORT HMENU language_loadmenu(UINT id);
