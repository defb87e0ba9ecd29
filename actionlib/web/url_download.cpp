#include "actionlib/web/url_download.h"

#include "actionlib/web/curl_setup.h"
#include "actionlib/web/web_helpers.h"

#include <QByteArray>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

namespace
{

size_t onData(char* data, size_t size, size_t count, void* user)
{
    static_cast<QByteArray*>(user)->append(data, qsizetype(size * count));
    return size * count;
}

int onTick(void* user, curl_off_t, curl_off_t received, curl_off_t, curl_off_t sent)
{
    return static_cast<qor::web::IdleWatch*>(user)->expired(received, sent) ? 1 : 0;
}

// The whole reply of a GET; false on a transport error or a status other than 2xx.
bool fetch(const QString& url, QByteArray* out)
{
    QUrl parsed(url, QUrl::TolerantMode);
    if (!parsed.isValid() || !qor::web::ensureCurl()) return false;
    CURL* curl = curl_easy_init();
    if (!curl) return false;
    QByteArray encoded = parsed.toEncoded();
    curl_slist* headers = curl_slist_append(nullptr, "User-Agent:HttpClient");
    qor::web::IdleWatch idle;
    bool ok = headers && curl_easy_setopt(curl, CURLOPT_URL, encoded.constData()) == CURLE_OK &&
              curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
              curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK &&
              curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
              curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L) == CURLE_OK &&
              curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
              curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, qor::web::connectTimeoutMs()) == CURLE_OK &&
              curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onTick) == CURLE_OK &&
              curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &idle) == CURLE_OK &&
              curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L) == CURLE_OK &&
              curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers) == CURLE_OK &&
              curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onData) == CURLE_OK &&
              curl_easy_setopt(curl, CURLOPT_WRITEDATA, out) == CURLE_OK &&
              curl_easy_perform(curl) == CURLE_OK;
    long status = 0;
    if (ok) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    curl_slist_free_all(headers);
    return ok && status >= 200 && status < 300;
}

} // namespace

bool DownloadUrlToFile(const QString& url, const QString& folder, QString* localPath)
{
    // No folder would mean the file-system root (or wherever the program runs): refused.
    if (folder.isEmpty()) return false;
    // The name comes from the server's side: only a plain name inside the folder is taken.
    QString name = url.mid(url.lastIndexOf(QLatin1Char('/')) + 1);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QLatin1Char('\\')) || name.contains(QChar(0)))
        return false;
    QString dir = folder;
    if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
    const QString path = dir + name;
    const auto done = [&] {
        if (localPath) *localPath = path;
        return true;
    };
    // A file already there is the cached copy: nothing is fetched again.
    if (QFileInfo::exists(path)) return done();

    QByteArray data;
    if (!fetch(url, &data)) return false;
    if (!QFileInfo::exists(dir)) CreateDirectoryPath(dir);
    if (QFileInfo::exists(path)) return done(); // another fetch of the same picture was quicker

    // Written whole or not at all, so a broken write never stays behind as a cached file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (file.write(data) != data.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit() && done();
}
