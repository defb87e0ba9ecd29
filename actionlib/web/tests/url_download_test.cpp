/*
 * Checks DownloadUrlToFile by its three visible effects: the return value with the path it hands
 * back, the file on disk, and the requests the server double has recorded. The request count
 * matters for the cache, since a second download of the same bytes would leave no trace on disk.
 */
#include "web_test_support.h"

#include "actionlib/web/url_download.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace
{

using namespace webtest;

class DownloadUrlToFileTest : public WithWebSim
{
protected:
    QTemporaryDir tmp;
    // The subfolders do not exist at first, so a successful download has to create them. The
    // trailing slash lets the tests append a file name directly.
    QString folder() const { return tmp.path() + QStringLiteral("/images/cache/"); }
};

QByteArray contents(const QString& path)
{
    // "missing" keeps a file that can't be opened apart from an empty one, which the empty reply
    // test relies on.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing");
}

TEST_F(DownloadUrlToFileTest, StoresTheFileInANewFolderAndKeepsItAsACache)
{
    QString path;
    ASSERT_TRUE(DownloadUrlToFile(file("/images/actions/101.png"), folder(), &path));
    EXPECT_EQ(path, folder() + QStringLiteral("101.png"));
    EXPECT_TRUE(contents(path).startsWith("\x89PNG"));

    {
        // The stored picture is replaced by other bytes, so the second call shows whether it used
        // the file or wrote it anew. The inner scope closes the file, flushing it before it is
        // read again.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("cached");
    }
    EXPECT_EQ(sim.lastRequest()["headers"]["User-Agent"].asString(), "HttpClient");
    const Json::Value::ArrayIndex requests = sim.requests().size();
    // Cleared so that the cached call has to set the path itself.
    path.clear();
    EXPECT_TRUE(DownloadUrlToFile(file("/images/actions/101.png"), folder(), &path));
    EXPECT_EQ(path, folder() + QStringLiteral("101.png"));
    EXPECT_EQ(contents(path), QByteArray("cached")); // not written again
    EXPECT_EQ(sim.requests().size(), requests) << "a cached picture is not fetched again";
}

TEST_F(DownloadUrlToFileTest, WithoutAFolderNothingIsFetched)
{
    QString path = QStringLiteral("untouched");
    EXPECT_FALSE(DownloadUrlToFile(file("/images/actions/101.png"), QString(), &path));
    EXPECT_EQ(path, QStringLiteral("untouched"));
    EXPECT_EQ(sim.requests().size(), 0u);
}

// An empty picture counts as a success here, unlike a cut transfer.
TEST_F(DownloadUrlToFileTest, AnEmptyReplyWritesAnEmptyFile)
{
    sim.addFault(QStringLiteral("/images/actions/102.png"), QStringLiteral("empty"));
    QString path;
    ASSERT_TRUE(DownloadUrlToFile(file("/images/actions/102.png"), folder(), &path));
    EXPECT_EQ(contents(path), QByteArray());
}

// Mended: an error page or a broken transfer is never stored as the picture (it would stay as
// the cached file for good).
TEST_F(DownloadUrlToFileTest, ErrorRepliesAndBrokenTransfersStoreNothing)
{
    Json::Value cut(Json::objectValue);
    cut["bytes"] = 10;
    struct Case {
        const char* name;
        const char* path;
        const char* fault;
        Json::Value members;
    } cases[] = {
        {"404", "/images/actions/999.png", nullptr, {}},
        {"500", "/images/actions/103.png", "status", {}},
        {"cut short", "/images/actions/104.png", "close", cut},
        {"dropped", "/images/actions/105.png", "drop", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.fault) sim.addFault(QLatin1String(c.path), QLatin1String(c.fault), c.members);
        QString path;
        EXPECT_FALSE(DownloadUrlToFile(file(c.path), folder(), &path));
        // section with -1 takes the part after the last slash, so "/images/actions/999.png" is
        // looked up as "999.png" in the folder.
        EXPECT_FALSE(QFile::exists(folder() + QString::fromLatin1(c.path).section(QLatin1Char('/'), -1)));
    }
}

TEST_F(DownloadUrlToFileTest, RefusesNamesAndSchemesThatPickOtherFiles)
{
    // The local file really exists and can be read, so a refusal can't be put down to a missing
    // source. close() makes sure its content is on disk before the URLs are tried.
    QTemporaryDir elsewhere;
    QFile secret(elsewhere.path() + QStringLiteral("/secret.txt"));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("local only");
    secret.close();

    const QString urls[] = {
        QStringLiteral("file://") + secret.fileName(),         // a local file, not a download
        sim.libraryBase() + QStringLiteral("images/actions/"), // no file name
        sim.libraryBase() + QStringLiteral("images/actions/.."),
        QStringLiteral("http://127.0.0.1:1/images/actions/101.png"), // no server
    };
    for (const QString& url : urls) {
        QString path;
        EXPECT_FALSE(DownloadUrlToFile(url, folder(), &path)) << url.toStdString();
    }
    EXPECT_FALSE(QFile::exists(folder() + QStringLiteral("secret.txt")));
}

} // namespace
