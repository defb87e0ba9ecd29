// Fetching a URL into a file of a folder (pictures of the library's tiles), blocking.
#pragma once

#include <QString>

// Fetches url (http or https) and stores it as folder + the URL's last "/" segment, creating the
// folder when missing. A file of that name already there is the cached copy: it is kept as it
// is, nothing is fetched, and the result is true. False when the folder is empty, the fetch
// fails, the server answers other than 2xx, the name is not a plain file name, or the file
// cannot be written. localPath (may be null) receives the path when the result is true.
bool DownloadUrlToFile(const QString& url, const QString& folder, QString* localPath);
