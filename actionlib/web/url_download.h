// Fetching a URL into a file of a folder (pictures of the library's tiles), blocking.
#pragma once

#include <QString>

// Fetches url (http or https) and stores it as folder + the URL's last "/" segment, creating the
// folder when missing. A file of that name already there is kept as it is (a cache) and gives
// true. False when the fetch fails, the server answers other than 2xx, the name is not a plain
// file name, or the file cannot be written. localPath (may be null) receives the path.
bool DownloadUrlToFile(const QString& url, const QString& folder, QString* localPath);
