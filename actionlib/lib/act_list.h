// The two list files of the action folder, "downloadedinfo.xml" and "downloadinginfo.xml":
//
//   <?xml version="1.0" encoding="UTF-8"?>CR LF
//   <ACTLIST>CR LF
//   <ACTINFO GUID=".." ITEMID=".." IMAGEURL=".." VIDEOURL=".." ACTNAME=".." ACTDESC=".."
//            PUBLISHTIME=".." ACTSIZE=".." DOWNLOADURL=".." ACTTYPE=".." ACTTIMELEN=".."/>CR LF
//   ...
//   </ACTLIST>CR LF
//
// Rules:
// - Every operation loads, changes and saves as one step under the manager's lock
//   (act_update_mangr.h), so operations from several threads never lose each other's records.
//   A file is replaced whole (a temporary file, then a rename): a reader never sees half of it.
// - Numbers are decimal; "ACTSIZE" holds the whole 64-bit size. Attribute values are escaped
//   (& < > " and line breaks and tabs as character references); a missing attribute reads as
//   empty or 0. Elements and attributes the library does not know are kept.
// - A file that does not load, or whose root is not "ACTLIST", is never changed.
#pragma once

#include "common/actionlib.h"

#include <QString>

#include <vector>

// The forms on the current action folder's files (CurrentActPaths()).
// Appends every "ACTINFO" of "downloadedinfo.xml" in file order. False only when the file
// cannot be loaded (missing or not XML); a file without "ACTLIST" gives true and no items.
bool ReadActList(std::vector<ActItemData>& list);
// Append one "ACTINFO" (a missing file is made with an empty "ACTLIST" first). False when the
// file does not load, has no "ACTLIST" root, or cannot be saved.
bool AddDownloadedItem(const ActItemData& item);
bool AddDownloadingItem(const ActItemData& item);
// Remove the first "ACTINFO" whose "GUID" equals item.sGuid ignoring case. False when none
// matched or the file could not be loaded or saved.
bool RemoveDownloadedItem(const ActItemData& item);
bool RemoveDownloadingItem(const ActItemData& item);

// The same on a list file named by its path (a task's copy of the paths).
bool ReadActListFile(const QString& path, std::vector<ActItemData>& list);
bool AddActListItem(const QString& path, const ActItemData& item);
bool RemoveActListItem(const QString& path, const ActItemData& item);
