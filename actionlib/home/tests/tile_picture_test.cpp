// The picture rule of the tiles as a table: only web pictures from the service are shown (or their
// cached copy), and neither the address nor the item name leads outside the action folder.
#include "actionlib/home/tile_picture.h"

#include <QDir>
#include <QSet>

#include <gtest/gtest.h>

namespace
{

const QString kActs = QStringLiteral("/data/acts/");

// One row holds what goes into ChooseTilePicture and what must come out. The cached flag is the
// answer the lookup gives for whatever path it is asked about; an empty path goes with Default.
struct Case {
    const char* address;
    const char* name;
    bool cached; // the cached copy is there
    TilePicture::Kind kind;
    const char* path; // expected path (Cached, Fetch)
};

// Rejected addresses such as a file: one or a drive path have cached set, to show that even a
// lookup that says yes does not get them shown. In "../../etc" only the separators change, which
// gives the single folder name ".._.._etc".
const Case kCases[] = {
    {"", "Walk", false, TilePicture::Default, ""},
    {"http://h/p/", "Walk", false, TilePicture::Default, ""},
    {"http://h/p\\", "Walk", false, TilePicture::Default, ""},
    {"http://h/p/x.png", "Walk", true, TilePicture::Cached, "/data/acts/Walk/x.png"},
    {"http://h/p/x.png", "Walk", false, TilePicture::Fetch, "/data/acts/Walk/x.png"},
    {"HTTPS://h/x.png", "Walk", false, TilePicture::Fetch, "/data/acts/Walk/x.png"},
    {"file:///etc/passwd", "Walk", true, TilePicture::Default, ""},
    {"/etc/passwd", "Walk", true, TilePicture::Default, ""},
    {"C:\\x.png", "Walk", true, TilePicture::Default, ""},
    {"\\\\host\\x.png", "Walk", true, TilePicture::Default, ""},
    {"ftp://h/x.png", "Walk", false, TilePicture::Default, ""},
    {" http://h/x.png", "Walk", false, TilePicture::Default, ""},
    {"http://h/p/..", "Walk", false, TilePicture::Default, ""},
    {"http://h/p/a\\..\\..\\x.png", "Walk", false, TilePicture::Default, ""},
    {"http://h/p/x.png", "..", false, TilePicture::Default, ""},
    {"http://h/p/x.png", ".", false, TilePicture::Default, ""},
    {"http://h/p/x.png", "", false, TilePicture::Default, ""},
    {"http://h/p/x.png", "a/b", false, TilePicture::Fetch, "/data/acts/a_b/x.png"},
    {"http://h/p/x.png", "a\\b", false, TilePicture::Fetch, "/data/acts/a_b/x.png"},
    {"http://h/p/x.png", "../../etc", false, TilePicture::Fetch, "/data/acts/.._.._etc/x.png"},
    {"http://h/p/x.png", "挥手问好", false, TilePicture::Fetch, "/data/acts/挥手问好/x.png"},
};

TEST(TilePictureRule, OnlyWebPicturesAndTheirCacheInsideTheActionFolder)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.address) + " / " + c.name);
        QStringList asked;
        // The lookup is a lambda, so no real file is needed; it also notes each path it is asked
        // about, for the check of locations below.
        const TilePicture pic = ChooseTilePicture(QString::fromUtf8(c.address), QString::fromUtf8(c.name),
                                                  kActs, [&](const QString& p) {
                                                      asked << p;
                                                      return c.cached;
                                                  });
        EXPECT_EQ(pic.kind, c.kind);
        EXPECT_EQ(pic.path, QString::fromUtf8(c.path));
        if (pic.kind == TilePicture::Fetch) {
            EXPECT_EQ(pic.url, QString::fromUtf8(c.address));
            // Every Fetch row's address ends in x.png, so this also demands that the folder ends
            // in a slash: "/data/acts/Walk/" + "x.png".
            EXPECT_EQ(pic.folder + QStringLiteral("x.png"), pic.path);
        } else {
            EXPECT_TRUE(pic.url.isEmpty()) << "nothing fetched";
        }
        // Whatever was looked at or is to be written lies strictly inside the action folder.
        for (const QString& p : asked + QStringList{pic.path, pic.folder}) {
            if (p.isEmpty()) continue;
            // cleanPath resolves ".." first: "/data/acts/../x.png" would become "/data/x.png" and
            // fail, although its raw text starts with the action folder.
            EXPECT_TRUE(QDir::cleanPath(p).startsWith(kActs)) << p.toStdString();
            // The action folder has 3 slashes. "/data/acts/Walk/x.png" has 4, one more; the folder
            // "/data/acts/Walk/" loses its last slash in cleanPath and is left with 3, hence the
            // 0.
            EXPECT_EQ(QDir::cleanPath(p).count(QLatin1Char('/')),
                      kActs.count(QLatin1Char('/')) + (p.endsWith('/') ? 0 : 1))
                << "one folder below the action folder: " << p.toStdString();
        }
    }
}

// Separators and the colon become underscores and dots inside a name stay. A name of nothing but
// dots or spaces gives an empty folder name, as the empty name does.
TEST(TilePictureRule, ItemFolderNames)
{
    const struct {
        const char* name;
        const char* folder;
    } cases[] = {{"Walk", "Walk"}, {"a/b", "a_b"}, {"a\\b", "a_b"}, {"c:d", "c_d"},  {"..", ""},
                 {"...", ""},      {"", ""},       {"  ", ""},      {"x..y", "x..y"}};
    for (const auto& c : cases)
        EXPECT_EQ(ItemFolderName(QString::fromUtf8(c.name)), QString::fromUtf8(c.folder)) << c.name;
}

} // namespace
