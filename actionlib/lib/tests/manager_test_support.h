// Shared pieces of the library manager's tests: a program folder with an action folder of the
// test's own, item comparison, an observer that records every notification, and file helpers.
#pragma once

#include "actionlib/lib/act_tasks.h"
#include "actionlib/lib/act_update_mangr.h"
#include "actionlib/lib/registered_names.h"
#include "common/actionlib.h"
#include "common/testing/program_folder.h"
#include "platform/message.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <vector>

#include <ostream>

// Texts in test messages as text.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace mgrtest
{

inline void expectSameItem(const ActItemData& a, const ActItemData& b)
{
    EXPECT_EQ(a.sGuid, b.sGuid);
    EXPECT_EQ(a.nItemId, b.nItemId);
    EXPECT_EQ(a.sImageUrl, b.sImageUrl);
    EXPECT_EQ(a.sVideoUrl, b.sVideoUrl);
    EXPECT_EQ(a.sName, b.sName);
    EXPECT_EQ(a.sDesc, b.sDesc);
    EXPECT_EQ(a.sPublishTime, b.sPublishTime);
    EXPECT_EQ(a.nSize, b.nSize);
    EXPECT_EQ(a.sDownloadUrl, b.sDownloadUrl);
    EXPECT_EQ(a.nType, b.nType);
    EXPECT_EQ(a.nTimeLen, b.nTimeLen);
}

inline QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Every file and folder below root, relative, sorted; folders end in "/".
inline QStringList treeOf(const QString& root)
{
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QString rel = QDir(root).relativeFilePath(path);
        if (it.fileInfo().isDir()) rel += QLatin1Char('/');
        out << rel;
    }
    out.sort();
    return out;
}

// A program folder of the test's own whose action folder is <program folder>/acts/.
class ManagerFolder : public qor::testing::ProgramFolder
{
public:
    ManagerFolder() { SetActPath(actPath()); }
    QString actPath() const { return scratchPath(QStringLiteral("acts/")); }
    QString downloaded() const { return actPath() + QStringLiteral("downloadedinfo.xml"); }
    QString downloading() const { return actPath() + QStringLiteral("downloadinginfo.xml"); }
};

// One notification as an observer saw it.
struct Seen {
    UINT id = 0;
    DWORD data = 0;
    UINT wParam = 0;
    LPARAM lParam = 0;
    ActItemData item;              // READY and RESULT: a copy of the item
    std::vector<ActItemData> page; // the list notifications: a copy of the page
    bool failed = false;           // the list notifications: the query failed
};

// Records every notification of the subject on the notifying thread.
class RecordingObserver : public qmLib::qmObserverBase
{
public:
    explicit RecordingObserver(qmLib::qmObserverSubjectBase* subject) { AddSubscribe(subject, 0, TRUE); }
    ~RecordingObserver() override { RemoveAllSubscribe(); }

    void OnNotify(const qmLib::qmObserverSubjectBase*, int msgId, DWORD data, UINT wParam,
                  LPARAM lParam) override
    {
        Seen s;
        s.id = UINT(msgId);
        s.data = data;
        s.wParam = wParam;
        s.lParam = lParam;
        if (s.id == NOTIFY_MSG_ACTLIB_DOWNLOAD_READY || s.id == NOTIFY_MSG_ACTLIB_DOWNLOAD_RESULT)
            s.item = *reinterpret_cast<const ActItemData*>(lParam);
        if (s.id == NOTIFY_MSG_ACTLIB_QUERYLIST_RECV || s.id == NOTIFY_MSG_APPLIB_QUERYLIST_RECV) {
            const auto* page = reinterpret_cast<const ActListPage*>(lParam);
            s.page = page->items;
            s.failed = page->failed;
        }
        std::function<void(const Seen&)> hook;
        {
            std::lock_guard lock(m_mutex);
            m_seen.push_back(s);
            hook = m_hook;
        }
        if (hook) hook(s);
    }

    // Called on the notifying thread after each notification is recorded.
    void setHook(std::function<void(const Seen&)> hook)
    {
        std::lock_guard lock(m_mutex);
        m_hook = std::move(hook);
    }

    std::vector<Seen> seen() const
    {
        std::lock_guard lock(m_mutex);
        return m_seen;
    }
    std::vector<Seen> seen(UINT id) const
    {
        std::vector<Seen> out;
        for (const Seen& s : seen())
            if (s.id == id) out.push_back(s);
        return out;
    }
    // Keeps this thread's events going until count notifications of id came (20 s at most).
    bool waitFor(UINT id, size_t count = 1) const
    {
        return qor::pumpingWait([&] { return seen(id).size() >= count; }, 20000);
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Seen> m_seen;
    std::function<void(const Seen&)> m_hook;
};

} // namespace mgrtest
