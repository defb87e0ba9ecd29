// Unpacking a downloaded ".zip" action package from memory into its item folder.
//
// Rules:
// - Entry names come from outside. Each is taken relative ("\" counts as "/"): a drive prefix,
//   leading separators, every part up to and including the last ".." part, "." parts and empty
//   parts are dropped; a name with nothing left is skipped. What is left is checked to lie
//   inside the folder before anything is written.
// - All or nothing: the entries are written into a new hidden folder beside the item folder
//   and moved into the item folder only once every entry was written, exactly as many bytes as
//   it declares, and passed its CRC check. A damaged or truncated archive, an entry whose data
//   ends before or goes on past its declared size, an entry that cannot be written, an
//   encrypted entry or one packed other than stored or deflated fails the whole unpack and
//   leaves the item folder as it was.
// - An item folder that exists already is merged into: folders merge, files replace files; a
//   file where a folder should go (or the reverse), or a symbolic link in the way, fails.
// - Any thread, several at once; unpacks into one item folder put their entries in place one
//   after the other.
#pragma once

#include <QString>

#include <cstddef>

// Most entries and most unpacked bytes (as the archive declares them) an archive may have.
inline constexpr unsigned long long kZipMaxEntries = 100000;
inline constexpr unsigned long long kZipMaxUnpackedBytes = 4ull << 30;

// The entry name after the rule above, with "/" separators and no trailing "/"; empty when
// nothing is left.
QString ZipEntryRelativePath(const QString& name);

// Unpacks the archive of size bytes at data below folder (made when missing; its parent must
// exist). True when every entry was unpacked.
bool UnpackZipFromMemory(const void* data, size_t size, const QString& folder);
